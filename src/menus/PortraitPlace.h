#pragma once
// A second place for a UI element on a portrait screen.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

class UiRect;

// On a portrait screen (a canvas taller than wide) the element stands where the designer put it
// for portrait: this anchor, pivot and offset, at this scale (which sizes everything on it, texts
// included); on any other screen it keeps the place its own UiRect was given. It follows the
// screen when it turns. Meant for elements nothing else moves.
class PortraitPlace final : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};  // of the parent's rectangle, 0..1
    Vec2 pivot{0.5f, 0.5f};   // of the element, 0..1
    Vec2 offset;              // canvas units
    float scale = 1;

    static void describe(Describe<PortraitPlace>& d);
    void Awake() override;
    void Update() override;
    // The element stands in its portrait place.
    bool inPortrait() const { return portrait_; }

private:
    void follow();
    UiRect* rect_ = nullptr;
    // The place the UiRect was given, kept for landscape screens.
    Vec2 landscapeAnchor_, landscapePivot_, landscapeOffset_;
    Vec3 landscapeScale_;
    bool portrait_ = false;
};
