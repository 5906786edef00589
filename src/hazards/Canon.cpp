/*
 * Runs a cannon's hold on the ball as a state machine kept in what is switched on: the gauge means
 * the ball is held, the barrel's animator means aiming, the handle's animator means powering.
 * TriggerEffect opens the hold and Update moves it on from pointer input. A shot, the timeout
 * routine or giving way ends it, and each of these clears the isInvisible flag that TriggerEffect
 * set on the ball.
 */
#include "hazards/Canon.h"

#include "pickups/ActivableRules.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"

#include <cmath>
#include <stdexcept>

namespace {
constexpr float kTimeout = 8;  // seconds of game time
}  // namespace

void Canon::describe(Describe<Canon>& d) {
    d.field("particle", &Canon::particle)
        .field("handler", &Canon::handler)
        .field("rotationAnimator", &Canon::rotationAnimator)
        .field("barre", &Canon::barre)
        .field("multiplierHandle", &Canon::multiplierHandle)
        .field("direction", &Canon::direction)
        .field("currentSpeed", &Canon::currentSpeed)
        .field("isTouched", &Canon::isTouched)
        .field("particleSys", &Canon::particleSys);
}

void Canon::Start() {
    if (!handler || !rotationAnimator || !barre)
        throw std::runtime_error("inkroll: the cannon " + gameObject().path() + " needs its handler, rotationAnimator and barre");
    handleAnimator = handler->getComponent<Animator>();
    if (!handleAnimator) throw std::runtime_error("inkroll: the cannon's handler " + handler->path() + " needs an Animator");
    player = &theBall(engine());
    am = &engine().require<AudioManager>();
    stopAnimators();
}

float Canon::power(float m) {
    if (m <= 0.2f) return 25000;
    if (m < 0.5f) return 17500;
    return 10000;
}

void Canon::TriggerEffect() {
    currentSpeed = player->speed;
    player->isInvisible = true;
    am->Play("Canon");
    // Update takes an active gauge as the sign that the ball is held; without it, the next frame
    // would switch the barrel's animator off again.
    barre->setActive(true);
    rotationAnimator->setEnabled(true);
    startRoutine(Destroy());
}

void Canon::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.tag() == "Projectile" && player->isInvisible) o.setActive(false);
    if (o.tag() == "Activable") {
        // Read before the overlap rule can deactivate this cannon, so that letGo knows whether a
        // ball has to be released.
        const bool holding = barre->activeSelf();
        leaveOnOverlap(*this, other, kCanonExempt);
        if (!gameObject().activeSelf()) return letGo(holding);
    }
    // Every contact rewrites it: a projectile flying in lets go of the ball.
    isTouched = o.tag() == "Player";
    if (isTouched) player->transform().setPosition(transform().position());
}

void Canon::Update() {
    const bool holding = barre->activeSelf();
    leaveWhenLeftBehind(*this);
    if (!gameObject().activeSelf()) return letGo(holding);
    if (!holding) return stopAnimators();

    const Vec3 at = transform().position();
    Rigidbody2D& rb = *player->rb;
    // A weightless ball (a dash) is not pulled back, though it is still stopped below.
    if (isTouched && player->transform().position() != at && rb.gravityScale != 0) player->transform().setPosition(at);
    if (player->speed > 10 && (rotationAnimator->enabled() || handleAnimator->enabled())) rb.velocity = {0.1f, 0.1f};

    const Input& in = engine().input;
    if (in.pointerUp() && rotationAnimator->enabled() && !handleAnimator->enabled()) {
        rotationAnimator->setEnabled(false);
        // Adding a turn before the remainder brings a negative angle into 0 to 360: -30 becomes
        // 330, while 45 stays 45.
        direction = std::fmod(rotationAnimator->transform().rotation() + 360.0f, 360.0f);
        handleAnimator->setEnabled(true);
    }
    // Measured before the press is tested, so a shot uses this frame's handle. Either side of the
    // centre counts alike: -0.3 gives 0.3.
    multiplierHandle = std::fabs(handler->transform().localPosition.x);
    if (in.pointerDown() && handleAnimator->enabled() && !rotationAnimator->enabled()) fire();
}

// With the aim at 90 degrees, the handle at 0.1 and an entry speed of 12, the impulse is 25012
// straight up.
void Canon::fire() {
    const float rad = direction * 3.14159265f / 180.0f;
    const Vec2 launch{std::cos(rad), std::sin(rad)};
    player->isInvisible = false;
    player->rb->addImpulse(launch * (power(multiplierHandle) + currentSpeed));
    am->Play("Accelerateur");
    cloneEffect(*this, particleSys);
    player->isOut = true;
    leave();  // deactivating ends the timeout
}

Routine Canon::Destroy() {
    co_await waitGameSeconds(kTimeout);
    cloneEffect(*this, particle);
    player->isInvisible = false;
    leave();
}

void Canon::stopAnimators() {
    rotationAnimator->setEnabled(false);
    handleAnimator->setEnabled(false);
}

// A cannon that gives way while it holds the ball must not leave the ball untouchable for the
// rest of the run, unable to draw: it lets the ball fall, as the timeout would.
void Canon::letGo(bool holding) {
    // An idle cannon leaves the flag alone, because the ball may be on a rocket that set it.
    if (holding) player->isInvisible = false;
    stopAnimators();
    barre->setActive(false);
}

void Canon::leave() {
    stopAnimators();
    // The gauge has its own active flag: left on, a cannon handed out again would pass for one
    // holding the ball.
    barre->setActive(false);
    gameObject().setActive(false);
}
