/*
 * Each physics step compares the creature's x with the pin line; the first crossing starts two
 * routines side by side, one holding x on the line, the other counting down to the burst. The
 * burst and the blade both end by deactivating the object, and OnEnable clears the two flags so
 * that a reused creature can charge again.
 */
#include "hazards/GrosEnn.h"

#include "hazards/Projectile.h"
#include "pickups/ActivableRules.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/AudioManager.h"

void GrosEnn::describe(Describe<GrosEnn>& d) {
    d.field("projectile", &GrosEnn::projectile)
        .field("particle", &GrosEnn::particle)
        .field("isCreated", &GrosEnn::isCreated)
        .field("isPinned", &GrosEnn::isPinned);
}

void GrosEnn::Awake() { animator = getComponent<Animator>(); }

void GrosEnn::Start() { am = &engine().require<AudioManager>(); }

void GrosEnn::OnEnable() {
    isCreated = false;
    isPinned = false;
    transform().localScale = {1, 1, 1};
    if (animator && !animator->isInitialized()) animator->Rebind();
}

float GrosEnn::pinX() const { return Camera::main(engine())->viewportToWorld({kPinLine, 0, 0}).x; }

void GrosEnn::FixedUpdate() {
    if (transform().position().x < pinX() && !isCreated && !isPinned) {
        // Set before the routines start, so that the next physics step does not start a second
        // pair.
        isPinned = true;
        if (animator) {
            if (!animator->isInitialized()) animator->Rebind();
            animator->Play("GrosEnnAnim");
        }
        startRoutine(Creating());
        startRoutine(resizeTimer());
    } else if (!isPinned) {
        transform().localScale = {1, 1, 1};
    }
    leaveWhenLeftBehind(*this);
}

// For a creature at (500, 300) the shots start at (600, 300), (400, 300), (500, 400), (500, 200),
// (500, 100) and (500, 300).
std::array<Vec2, 6> GrosEnn::burstPoints(Vec2 at) {
    return {{{at.x + 100, at.y}, {at.x - 100, at.y}, {at.x, at.y + 100}, {at.x, at.y - 100}, {at.x, at.y - 200}, at}};
}

Routine GrosEnn::Creating() {
    co_await waitRealSeconds(kBurstDelay);
    isCreated = true;
    // Read after the wait, so the shots surround the creature where it is now, not where the
    // charge began.
    const Vec3 at = transform().position();
    if (projectile)
        for (Vec2 p : burstPoints(at.xy())) fireShot(engine(), *projectile, Vec3{p.x, p.y, at.z});
    cloneEffect(*this, particle);
    am->Play("EnCol");
    gameObject().setActive(false);  // ends both routines
}

// Pinned at the line while the camera moves; the wait is game time, as the camera's own motion.
Routine GrosEnn::resizeTimer() {
    while (gameObject().activeInHierarchy()) {
        const Vec3 at = transform().position();
        transform().setPosition(Vec3{pinX(), at.y, at.z});
        co_await waitGameSeconds(0.01f);
    }
}

void GrosEnn::OnTriggerEnter(Collider& other) {
    if (other.gameObject().tag() == "Blade") die();
}

void GrosEnn::die() {
    // Deactivating ends a pending Creating, so a cut creature never reaches its burst.
    gameObject().setActive(false);
    playSound(engine(), "EnCol");
    cloneEffect(*this, particle);
}
