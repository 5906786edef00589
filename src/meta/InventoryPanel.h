#pragma once
// The shop's container of entries: fills itself from the inventory when the shop opens.

#include "platform/Component.h"
#include "platform/Describe.h"

class InventoryPanel final : public Component {
public:
    static void describe(Describe<InventoryPanel>& d);
    // After every creation step of the scene, so the kept inventory is there.
    void Start() override;
    // The entries go with the shop; the inventory must not keep them.
    void OnDisable() override;
    // The shop's back button. Saves nothing: the next save takes the gold and states along.
    void GoToMenu();
};
