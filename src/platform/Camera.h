#pragma once
// The orthographic camera. The main camera is the first active one tagged "MainCamera".
// Screen coordinates are pixels with the origin at the bottom-left, like touches;
// viewport coordinates run 0..1 across the view.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/Math.h"

class Camera final : public Component {
public:
    float orthographicSize = 500;  // half the view's height, in world units
    Color background{0.55f, 0.78f, 0.95f, 1};
    // A screen narrower than this (width / height) sees more of the world's height, so that a
    // portrait phone still sees ahead: the half-height grows by sqrt(referenceAspect / aspect),
    // halfway (in scale) between keeping the view's height and keeping its width. 0 keeps
    // orthographicSize at every aspect; wider screens are never changed.
    float referenceAspect = 0;

    static void describe(Describe<Camera>& d);
    // Inline, like viewportToWorld: every pickup asks for the view every frame.
    static Camera* main(const Engine& engine) {
        return engine.mainCameraAt_ == engine.lookupVersion() ? engine.mainCamera_ : findMain(engine);
    }

    float aspect() const;  // width / height of the screen
    // Half the view's height as drawn, in world units: orthographicSize, grown on narrow screens.
    float halfHeight() const;
    Vec3 viewportToWorld(Vec3 viewport) const {
        const Vec3 p = transform().position();
        const Extents& e = extents();
        return {p.x + (viewport.x - 0.5f) * 2 * e.halfWidth, p.y + (viewport.y - 0.5f) * 2 * e.halfHeight, viewport.z + p.z};
    }
    Vec3 screenToWorld(Vec3 screen) const;
    Vec2 worldToScreen(Vec2 world) const;
    // Pixels per world unit at the current size.
    float pixelsPerUnit() const;

private:
    // The view's half extents, read by every pickup every frame: made again only when the size,
    // the reference aspect or the screen changed.
    struct Extents {
        float size = -1, reference = 0;
        int width = 0, height = 0;
        float halfWidth = 0, halfHeight = 0;
    };
    const Extents& extents() const {
        const Screen& sc = engine().screen;
        const Extents& e = extents_;
        if (e.size != orthographicSize || e.reference != referenceAspect || e.width != sc.width || e.height != sc.height)
            remakeExtents();
        return e;
    }
    void remakeExtents() const;
    static Camera* findMain(const Engine& engine);
    mutable Extents extents_;
};
