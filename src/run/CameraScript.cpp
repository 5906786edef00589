#include "run/CameraScript.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/BallScript.h"

#include <algorithm>

void CameraScript::describe(Describe<CameraScript>& d) {
    d.field("camMain", &CameraScript::camMain)
        .field("player", &CameraScript::player)
        .field("groundMargin", &CameraScript::groundMargin);
}

float CameraScript::zoomTarget(float speed) { return std::clamp(speed / 3, 300.0f, 600.0f); }

// Measured from the bottom of the ground band: the framing is the same, lowered by the band.
float CameraScript::bottom() const { return camMain->viewportToWorld({0.5f, 0, 0}).y + groundMargin; }
float CameraScript::centre() const { return camMain->viewportToWorld({0.5f, 0.5f, 0}).y; }

// 1.2 half-heights on a 16:9 screen or wider; on a narrower one the same share of the
// half-width (1.2 / (16 / 9)), so the ball stays in view on a portrait phone.
float CameraScript::leadFor(float halfHeight, float halfWidth) { return std::min(1.2f * halfHeight, 0.675f * halfWidth); }

float CameraScript::lead() const {
    return leadFor(camMain->orthographicSize, camMain->halfHeight() * camMain->aspect());
}

void CameraScript::Start() { startRoutine(resizeTimer()); }

// Framing once a frame while the game runs; the wait stops it while the world is frozen.
Routine CameraScript::resizeTimer() {
    while (player->transform().position().y > -1000) {
        ResizeCam();
        co_await waitGameSeconds(0.001f);
    }
}

void CameraScript::ResizeCam() {
    Transform& cam = camMain->transform();
    // The view follows the ball where it is drawn (between physics steps), so that it glides.
    const Vec3 p = player->transform().position() + toVec3(drawOffset(*player));
    float& s = camMain->orthographicSize;
    if (bottom() <= 0 && p.y <= centre()) {
        cam.setPosition(Vec3{p.x + lead(), centre() - bottom(), p.z - 10});
        return;
    }
    const float speed = player->getComponent<BallScript>()->speed;
    if (bottom() > 20 && speed > 100) startRoutine(resizeRoutine(s, zoomTarget(speed), 0.3f));
    cam.setPosition(p + Vec3{lead(), 0, -10});
}

// Many of these overlap, one started per frame; together they ease the size towards the speed.
Routine CameraScript::resizeRoutine(float oldSize, float newSize, float time) {
    float elapsed = 0;
    for (;;) {
        if (elapsed > time || bottom() <= 20) co_return;
        elapsed += engine().time.fixedDeltaTime;
        camMain->orthographicSize = interpolate(oldSize, newSize, std::clamp(elapsed / time, 0.0f, 1.0f));
        co_await nextFrame();
    }
}
