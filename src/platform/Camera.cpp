/*
 * Maps between screen, viewport and world for an orthographic view. Conversions to world space
 * read cached half extents, while worldToScreen() works its scale out anew through pixelsPerUnit()
 * and halfHeight(). The main camera's lookup is cached on the engine.
 */
#include "platform/Camera.h"

#include "platform/Engine.h"

#include <cmath>

void Camera::describe(Describe<Camera>& d) {
    d.field("orthographicSize", &Camera::orthographicSize)
        .field("background", &Camera::background)
        .field("referenceAspect", &Camera::referenceAspect);
}

// Read by every pickup every frame: the answer is kept until a lookup's answer may change.
Camera* Camera::findMain(const Engine& engine) {
    static const std::string kTag = "MainCamera";
    GameObject* o = engine.findWithTag(kTag);
    engine.mainCamera_ = o ? o->getComponent<Camera>() : nullptr;
    // A null answer is stamped too, so without a main camera the search is not repeated until the
    // lookup version moves.
    engine.mainCameraAt_ = engine.lookupVersion();
    return engine.mainCamera_;
}

float Camera::aspect() const {
    const Screen& s = engine().screen;
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

float Camera::halfHeight() const {
    const float a = aspect();
    // At size 500 and reference 2, a screen of aspect 0.5 gives 500 * sqrt(4) = 1000; at aspect 2
    // or more it stays 500.
    return referenceAspect > a && a > 0 ? orthographicSize * std::sqrt(referenceAspect / a) : orthographicSize;
}

void Camera::remakeExtents() const {
    const Screen& sc = engine().screen;
    Extents& e = extents_;
    // These four inputs are the key extents() compares: anything new that halfHeight() reads must
    // join both, or the view goes stale.
    e.size = orthographicSize;
    e.reference = referenceAspect;
    e.width = sc.width;
    e.height = sc.height;
    e.halfHeight = halfHeight();
    e.halfWidth = e.halfHeight * aspect();
}

Vec3 Camera::screenToWorld(Vec3 s) const {
    const Screen& sc = engine().screen;
    return viewportToWorld({s.x / static_cast<float>(sc.width), s.y / static_cast<float>(sc.height), s.z});
}

Vec2 Camera::worldToScreen(Vec2 w) const {
    Vec3 p = transform().position();
    float ppu = pixelsPerUnit();
    const Screen& sc = engine().screen;
    return {(w.x - p.x) * ppu + sc.width * 0.5f, (w.y - p.y) * ppu + sc.height * 0.5f};
}

float Camera::pixelsPerUnit() const {
    const float halfH = halfHeight();
    return halfH > 0 ? engine().screen.height / (2 * halfH) : 1.0f;
}
