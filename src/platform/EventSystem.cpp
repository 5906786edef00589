#include "platform/EventSystem.h"

#include "platform/Engine.h"
#include "platform/Ui.h"

// The button of the topmost element under the pointer, or of the nearest ancestor carrying one.
Button* EventSystem::buttonUnderPointer() const {
    for (GameObject* o = uiElementAt(engine(), engine().input.pointerPosition()); o; o = o->parent())
        if (auto* b = o->getComponent<Button>()) return b->isActiveAndEnabled() && b->interactable ? b : nullptr;
    return nullptr;
}

void EventSystem::Update() {
    const Input& in = engine().input;
    if (in.pointerDown()) pressed_ = buttonUnderPointer();
    if (!in.pointerUp()) return;
    Button* released = buttonUnderPointer();
    Button* pressed = pressed_;
    pressed_ = nullptr;
    if (released && released == pressed) released->click();
}
