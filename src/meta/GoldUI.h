#pragma once
// The gold the player holds, every frame.

#include "platform/Component.h"
#include "platform/Describe.h"

class Text;

class GoldUI final : public Component {
public:
    Text* gold = nullptr;  // set by the designer

    static void describe(Describe<GoldUI>& d);
    void Update() override;
};
