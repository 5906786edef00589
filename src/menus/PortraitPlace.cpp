/*
 * Moves a UI element between two sets of placement values when the canvas changes between
 * landscape and portrait. Awake saves the landscape set and then calls follow(), which Update and
 * OnEnable repeat. The work is done only on a change of shape, so between turns an Animator beside
 * it is free to move the element.
 */
#include "menus/PortraitPlace.h"

#include "platform/Animator.h"
#include "platform/Ui.h"

#include <stdexcept>

void PortraitPlace::describe(Describe<PortraitPlace>& d) {
    d.field("anchor", &PortraitPlace::anchor)
        .field("pivot", &PortraitPlace::pivot)
        .field("offset", &PortraitPlace::offset)
        .field("scale", &PortraitPlace::scale)
        .field("size", &PortraitPlace::size)
        .field("controller", &PortraitPlace::controller);
}

void PortraitPlace::Awake() {
    rect_ = getComponent<UiRect>();
    if (!rect_) throw std::runtime_error("PortraitPlace on \"" + gameObject().path() + "\": no UiRect beside it");
    // These must be read before follow() first writes to the rectangle, as they are the only copy
    // to go back to.
    landscapeAnchor_ = rect_->anchor;
    landscapePivot_ = rect_->pivot;
    landscapeOffset_ = rect_->offset;
    landscapeScale_ = transform().localScale;
    landscapeSize_ = rect_->size;
    if (!controller.empty()) {
        animator_ = getComponent<Animator>();
        if (!animator_)
            throw std::runtime_error("PortraitPlace on \"" + gameObject().path() + "\": a controller but no Animator beside it");
        landscapeController_ = animator_->controller;
    }
    follow();  // placed before the first frame is drawn
}

// The screen may have turned while the element was hidden.
void PortraitPlace::OnEnable() {
    // rect_ is null until Awake has found it, so an earlier enable does nothing.
    if (rect_) follow();
}

void PortraitPlace::Update() { follow(); }

void PortraitPlace::follow() {
    const Canvas* canvas = rect_->canvas();
    if (!canvas) return;
    const Vec2 screen = canvas->rect().size();
    const bool portrait = screen.y > screen.x;
    // portrait_ starts false, matching the values just saved, so an element created on a landscape
    // screen is left untouched.
    if (portrait == portrait_) return;
    portrait_ = portrait;
    rect_->anchor = portrait ? anchor : landscapeAnchor_;
    rect_->pivot = portrait ? pivot : landscapePivot_;
    rect_->offset = portrait ? offset : landscapeOffset_;
    // Both sides must be above 0 for the portrait size to count: a size of 300 by 0 keeps the
    // landscape size.
    rect_->size = portrait && size.x > 0 && size.y > 0 ? size : landscapeSize_;
    transform().localScale = portrait ? Vec3{scale, scale, 1} : landscapeScale_;
    // After the scale: the animator's pose of the new controller is what shows.
    if (animator_) animator_->changeController(portrait ? controller : landscapeController_);
}
