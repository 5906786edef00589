#include "hazards/Blade.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"

#include <stdexcept>

void Blade::describe(Describe<Blade>& d) {
    d.field("isCutting", &Blade::isCutting)
        .field("bladeTrailTemplate", &Blade::bladeTrailTemplate)
        .field("minCuttingVel", &Blade::minCuttingVel)
        .field("previousPosition", &Blade::previousPosition);
}

void Blade::Start() {
    cam = Camera::main(engine());
    rb = getComponent<Rigidbody2D>();
    circleCollider = getComponent<CircleCollider2D>();
    if (!cam || !rb || !circleCollider || !bladeTrailTemplate)
        throw MissingObject("the blade " + gameObject().path() +
                            " needs the main camera, its own Rigidbody2D and CircleCollider2D, and a bladeTrailTemplate");
}

void Blade::Update() {
    const Input& in = engine().input;
    if (in.pointerDown()) StartCutting();
    else if (in.pointerUp() && currentBladeTrail) StopCutting();
    if (isCutting) UpdateCut();
}

// Put away in the middle of a swipe (the ride is over): the swipe ends as a release ends it,
// so the next ride does not start with the old trail.
void Blade::OnDisable() {
    if (!isCutting || gameObject().destroyed()) return;
    if (currentBladeTrail) StopCutting();
    isCutting = false;
}

Vec2 Blade::fingerInWorld() const {
    const Vec2 s = engine().input.pointerPosition();
    return cam->screenToWorld({s.x, s.y, 0}).xy();
}

// The first frame of a swipe never cuts: there is no movement to measure yet.
void Blade::StartCutting() {
    isCutting = true;
    previousPosition = fingerInWorld();
    currentBladeTrail = &engine().instantiate(*bladeTrailTemplate, transform().position());
    currentBladeTrail->setParent(&gameObject());
    circleCollider->setEnabled(false);
}

void Blade::UpdateCut() {
    const Vec2 p = fingerInWorld();
    transform().setPosition(p);
    rb->velocity = {0, 0};
    setCutting(cuts((p - previousPosition).length(), engine().time.deltaTime));
    previousPosition = p;
}

// The trail stays where it is and fades; it is no longer this swipe's, so a later release
// without a new press finds none.
void Blade::StopCutting() {
    isCutting = false;
    currentBladeTrail->setParent(nullptr);
    if (auto* trail = currentBladeTrail->getComponent<TrailRenderer>()) trail->setEnabled(false);
    engine().destroy(*currentBladeTrail, 2);
    currentBladeTrail = nullptr;
    circleCollider->setEnabled(false);
}

void Blade::setCutting(bool on) {
    circleCollider->setEnabled(on);
    if (!currentBladeTrail) return;
    if (auto* trail = currentBladeTrail->getComponent<TrailRenderer>()) trail->setEnabled(on);
}
