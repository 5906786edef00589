#pragma once
// Turns the pointer into button clicks: a button is clicked when the pointer goes down and
// comes up again over it. One per scene that has buttons; UI works while the world is frozen.

#include "platform/Component.h"
#include "platform/Describe.h"

class Button;

class EventSystem final : public Component {
public:
    static void describe(Describe<EventSystem>&) {}
    void Update() override;

private:
    Button* buttonUnderPointer() const;
    Button* pressed_ = nullptr;
};
