#include "hazards/Fusee.h"

#include "hazards/Rides.h"
#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "run/BallScript.h"

#include <cmath>

void Fusee::describe(Describe<Fusee>& d) {
    d.field("currentSpeed", &Fusee::currentSpeed)
        .field("isTouched", &Fusee::isTouched)
        .field("direction", &Fusee::direction)
        .field("particle", &Fusee::particle);
}

void Fusee::Start() {
    player = &theBall(engine());
    rb = getComponent<Rigidbody2D>();
    if (!rb) throw MissingObject("the rocket " + gameObject().path() + " needs its own Rigidbody2D");
    flame = gameObject().getComponentInChildren<ParticleSystem>();
    direction = std::fmod(transform().rotation() + 360.0f, 360.0f);
}

// A rocket handed out again starts where it is placed, still: it keeps the angle of its last
// ride, not the speed.
void Fusee::OnEnable() {
    if (auto* body = getComponent<Rigidbody2D>()) body->velocity = {0, 0};
    if (auto* exhaust = gameObject().getComponentInChildren<ParticleSystem>()) exhaust->rotationOverLifetime = 0;
}

// Taken away during its ride (swept by another vehicle), it must not leave the ball
// untouchable for the rest of the run.
void Fusee::OnDisable() {
    if (!isTouched || gameObject().destroyed() || !player) return;
    letGo();
    isTouched = false;
}

void Fusee::TriggerEffect() {
    if (isTouched) return;
    currentSpeed = player->speed;
    player->isInvisible = true;
    startRoutine(Destroy());
    isTouched = true;
}

void Fusee::Update() {
    if (!isTouched) {
        // An idle rocket the ball has passed goes back to its pool; left there, every rocket
        // spawned would stay active for the whole run and the pool would only grow.
        leaveWhenLeftBehind(*this);
        return;
    }
    carry(*this, *player);
    if (!player->isInvisible) return;
    showTrail(*player, false);
    steer();
    const float rad = direction * 3.14159265f / 180.0f;
    rb->velocity = Vec2{std::cos(rad), std::sin(rad)} * rideSpeed(currentSpeed, 1500);
    transform().setRotation(direction);
}

// A finger exactly at half the screen's height steers neither way. A paused game steers
// nothing: the finger on the pause screen must not turn the rocket.
void Fusee::steer() {
    const Input& in = engine().input;
    if (!in.pointerHeld() || engine().time.timeScale != 1) return;
    const float y = in.pointerPosition().y;
    const float half = static_cast<float>(engine().screen.height) / 2;
    bool steered = false;
    if (y > half && direction < kSteerLimit) direction += kSteerStep, steered = true;
    if (y < half && direction > -kSteerLimit) direction -= kSteerStep, steered = true;
    if (steered && flame) flame->startRotation = 29.9f - direction / 60;
}

void Fusee::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.tag() == "Projectile" && player->isInvisible) o.setActive(false);
    if (sweptAlways(o)) sweep(o, particle, o.transform().position(), *player, isTouched);
    if (o.tag() == "Line" && player->isInvisible) o.setActive(false);
    if (isTouched && isVehicle(o)) sweep(o, particle, o.transform().position(), *player, true);
}

Routine Fusee::Destroy() {
    co_await waitGameSeconds(kRideSeconds);
    explode(*this, particle);
    letGo();
    isTouched = false;
    gameObject().setActive(false);
}

void Fusee::letGo() {
    player->isInvisible = false;
    showTrail(*player, true);
}
