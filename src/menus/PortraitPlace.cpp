#include "menus/PortraitPlace.h"

#include "platform/Ui.h"

#include <stdexcept>

void PortraitPlace::describe(Describe<PortraitPlace>& d) {
    d.field("anchor", &PortraitPlace::anchor)
        .field("pivot", &PortraitPlace::pivot)
        .field("offset", &PortraitPlace::offset)
        .field("scale", &PortraitPlace::scale);
}

void PortraitPlace::Awake() {
    rect_ = getComponent<UiRect>();
    if (!rect_) throw std::runtime_error("PortraitPlace on \"" + gameObject().path() + "\": no UiRect beside it");
    landscapeAnchor_ = rect_->anchor;
    landscapePivot_ = rect_->pivot;
    landscapeOffset_ = rect_->offset;
    landscapeScale_ = transform().localScale;
    follow();  // placed before the first frame is drawn
}

void PortraitPlace::Update() { follow(); }

void PortraitPlace::follow() {
    const Canvas* canvas = rect_->canvas();
    if (!canvas) return;
    const Vec2 screen = canvas->rect().size();
    const bool portrait = screen.y > screen.x;
    if (portrait == portrait_) return;
    portrait_ = portrait;
    rect_->anchor = portrait ? anchor : landscapeAnchor_;
    rect_->pivot = portrait ? pivot : landscapePivot_;
    rect_->offset = portrait ? offset : landscapeOffset_;
    transform().localScale = portrait ? Vec3{scale, scale, 1} : landscapeScale_;
}
