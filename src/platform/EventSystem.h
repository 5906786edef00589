#pragma once
// Turns the pointer into UI actions; one per scene that has controls, working while the world is
// frozen. A button is clicked when the pointer goes down and comes up again over it without
// travelling: a press that moves further is a drag (it scrolls a list) and clicks nothing. A
// press on a slider drags its knob; a press on a text field starts its editing, and a press
// anywhere else ends it.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

class Button;
class InputField;
class Slider;

class EventSystem final : public Component {
public:
    static void describe(Describe<EventSystem>&) {}
    void Update() override;

    // Screen pixels a press may travel and still click: a share of the screen's height.
    static float clickTravel(float screenHeight) { return screenHeight > 500 ? screenHeight * 0.02f : 10.0f; }

private:
    template <class C> C* underPointer() const;
    Button* pressed_ = nullptr;
    Slider* slider_ = nullptr;
    InputField* field_ = nullptr;
    Vec2 downAt_;
    bool dragged_ = false;
};
