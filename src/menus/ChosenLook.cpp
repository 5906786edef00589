/*
 * Start insists on both components, so Update can use them unchecked.
 */
#include "menus/ChosenLook.h"

#include "platform/Animator.h"
#include "platform/Ui.h"

#include <stdexcept>

void ChosenLook::describe(Describe<ChosenLook>& d) { d.field("otherColor", &ChosenLook::otherColor); }

void ChosenLook::Start() {
    if (!getComponent<Image>() || !getComponent<Animator>())
        throw std::runtime_error("ChosenLook on \"" + gameObject().path() + "\": needs an Image and an Animator");
}

void ChosenLook::Update() {
    // While the animator is on, the colour is left to the animation.
    if (!getComponent<Animator>()->enabled()) getComponent<Image>()->color = otherColor;
}
