#pragma once
// The gold event trigger: switches the spawn director into its gold-only event mode.
// Never pulled by the magnet; silent.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class TriggerGold final : public Component, public IActivableObject {
public:
    static void describe(Describe<TriggerGold>& d);
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;
};
