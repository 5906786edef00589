/*
 * Follows a single pointer press from down to up and turns it into a button click, a slider value
 * or the start of text editing. Update remembers the controls under the pointer at the press and
 * moves a slider while the pointer is held. Buttons and fields act only at the release, and only
 * if the press stayed short and the same control is still under the pointer.
 */
#include "platform/EventSystem.h"

#include "platform/Engine.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>

// The control of the topmost element under the pointer, or of its nearest ancestor carrying
// one; an inactive or disabled one catches the pointer but does nothing.
template <class C> C* EventSystem::underPointer() const {
    for (GameObject* o = uiElementAt(engine(), engine().input.pointerPosition()); o; o = o->parent())
        if (auto* c = o->getComponent<C>()) return c->isActiveAndEnabled() ? c : nullptr;
    return nullptr;
}

namespace {

void dragKnob(Slider& slider, Vec2 screen) {
    const UiRect* rect = slider.getComponent<UiRect>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return;
    const Rect r = rect->rect();
    const float width = r.size().x;
    if (width <= 0) return;
    // With a rect from x 100 to 300 and slider values 0 to 10, canvas x 150 gives t 0.25 and value
    // 2.5; past either edge the clamp holds the end value.
    const float t = std::clamp((canvas->screenToCanvas(screen).x - r.min.x) / width, 0.0f, 1.0f);
    slider.setValue(slider.minValue + t * (slider.maxValue - slider.minValue));
}

}  // namespace

void EventSystem::Update() {
    const Input& in = engine().input;
    if (in.pointerDown()) {
        downAt_ = in.pointerPosition();
        dragged_ = false;
        pressed_ = underPointer<Button>();
        if (pressed_ && !pressed_->interactable) pressed_ = nullptr;
        slider_ = underPointer<Slider>();
        field_ = underPointer<InputField>();
        // A press anywhere but on the field being edited ends its editing.
        for (const auto& o : engine().objects()) {
            if (o->destroyed() || !o->activeInHierarchy()) continue;
            if (auto* f = o->getComponent<InputField>(); f && f->focused && f != field_) f->submit();
        }
    }
    if (in.pointerHeld() || in.pointerUp()) {
        const Vec2 travel = in.pointerPosition() - downAt_;
        // Once set, this stays set until the next press, so moving back to the starting point does
        // not bring the click back.
        if (std::hypot(travel.x, travel.y) > clickTravel(static_cast<float>(engine().screen.height))) dragged_ = true;
        if (slider_) dragKnob(*slider_, in.pointerPosition());
    }
    if (!in.pointerUp()) return;
    // The press is forgotten before the drag check returns, so a release that clicks nothing
    // leaves no control behind either.
    Button* pressed = pressed_;
    InputField* field = field_;
    pressed_ = nullptr;
    slider_ = nullptr;
    field_ = nullptr;
    if (dragged_) return;
    if (pressed && underPointer<Button>() == pressed) pressed->click();
    if (field && underPointer<InputField>() == field && !field->focused) field->focus();
}
