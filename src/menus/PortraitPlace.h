#pragma once
// A second place for a UI element on a portrait screen.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

#include <string>

class Animator;
class UiRect;

// On a portrait screen (a canvas taller than wide) the element stands where the designer put it
// for portrait: this anchor, pivot and offset, at this scale (which sizes everything on it, texts
// included); on any other screen it keeps the place its own UiRect was given. It follows the
// screen when it turns. Meant for elements nothing else moves, but for an Animator beside it:
// give `controller` a portrait version of the element's animation (the same states, its own
// scale and position keys) and the animator plays that one on a portrait screen, going on from
// the same state and time when the screen turns. The element keeps its path and its parent.
class PortraitPlace final : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};  // of the parent's rectangle, 0..1
    Vec2 pivot{0.5f, 0.5f};   // of the element, 0..1
    Vec2 offset;              // canvas units
    float scale = 1;
    Vec2 size;                // canvas units; with a 0 it keeps the UiRect's size
    std::string controller;   // the Animator's controller on a portrait screen; "" keeps its own

    static void describe(Describe<PortraitPlace>& d);
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    // The element stands in its portrait place.
    bool inPortrait() const { return portrait_; }

private:
    void follow();
    UiRect* rect_ = nullptr;
    Animator* animator_ = nullptr;  // set when `controller` is given
    // The place the UiRect was given, kept for landscape screens.
    Vec2 landscapeAnchor_, landscapePivot_, landscapeOffset_, landscapeSize_;
    Vec3 landscapeScale_;
    std::string landscapeController_;
    bool portrait_ = false;
};
