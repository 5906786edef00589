/*
 * Fires a single shot per activation and pushes the ball back on touch. Update tests the firing
 * window against the main camera, and the isCreated latch, cleared by OnEnable, blocks a second
 * shot. A touch by the ball's effect or the blade ends in die().
 */
#include "hazards/Enn.h"

#include "hazards/Projectile.h"
#include "pickups/ActivableRules.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/BallScript.h"
#include "run/GameManager.h"

void Enn::describe(Describe<Enn>& d) {
    d.field("projectile", &Enn::projectile).field("particle", &Enn::particle).field("isCreated", &Enn::isCreated);
}

void Enn::Start() {
    player = &theBall(engine());
    gm = &engine().require<GameManager>("GameManager");
}

void Enn::OnEnable() { isCreated = false; }

bool Enn::inFiringWindow(const Camera& camera, Vec2 at) {
    const float left = camera.viewportToWorld({0.1f, 0, 0}).x;
    const float right = camera.viewportToWorld({0.9f, 0, 0}).x;
    const float bottom = camera.viewportToWorld({0, -0.5f, 0}).y;
    const float top = camera.viewportToWorld({0, 1.5f, 0}).y;
    return left < at.x && at.x < right && bottom < at.y && at.y < top;
}

// Always towards negative x, and stronger with the level: at level 10 it is -5200.
Vec2 Enn::push(float lvl) { return {-(20 * lvl) - 5000, 0}; }

void Enn::Update() {
    const Vec3 at = transform().position();
    if (!isCreated && inFiringWindow(*Camera::main(engine()), at.xy())) {
        // Latched before the template is checked, so a creature without a projectile is spent too.
        isCreated = true;
        if (projectile) fireShot(engine(), *projectile, at);
    }
    leaveWhenLeftBehind(*this);
}

void Enn::TriggerEffect() {
    // An invisible ball, such as one held by a cannon, is not pushed, but the creature still dies.
    if (!player->isInvisible) player->rb->addImpulse(push(gm->lvl));
    die();
}

void Enn::OnTriggerEnter(Collider& other) {
    leaveOnOverlap(*this, other, kMovementExempt);
    if (other.gameObject().tag() == "Blade") die();
}

void Enn::die() {
    cloneEffect(*this, particle);
    playSound(engine(), "EnCol");
    gameObject().setActive(false);
}
