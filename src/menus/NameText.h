#pragma once
// Shows the name of the equipped ball, every frame.

#include "platform/Component.h"
#include "platform/Describe.h"

class Text;

class NameText final : public Component {
public:
    Text* text = nullptr;  // set by the designer

    static void describe(Describe<NameText>& d);
    void Update() override;
};
