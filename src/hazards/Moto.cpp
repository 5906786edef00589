/*
 * A touch copies the ball's velocity to the bike and starts the ride timer; from then on physics
 * moves the bike and Update puts the ball back on it. isTouched gates the riding steps, and it is
 * cleared both when the timer runs out and when something else deactivates the bike.
 */
#include "hazards/Moto.h"

#include "hazards/Rides.h"
#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/BallScript.h"

#include <cmath>

void Moto::describe(Describe<Moto>& d) { d.field("isTouched", &Moto::isTouched).field("particle", &Moto::particle); }

void Moto::Start() {
    player = &theBall(engine());
    rb = getComponent<Rigidbody2D>();
    wheels = getComponent<CircleCollider2D>();
    if (!rb || !wheels) throw MissingObject("the motorbike " + gameObject().path() + " needs its own Rigidbody2D and CircleCollider2D");
}

// Handed out again it floats still where it is placed: the fall of its last ride is forgotten.
void Moto::OnEnable() {
    isTouched = false;
    if (auto* body = getComponent<Rigidbody2D>()) {
        body->gravityScale = 0;
        body->velocity = {0, 0};
    }
    if (auto* circle = getComponent<CircleCollider2D>()) circle->isTrigger = true;
}

// Taken away during its ride (swept by another vehicle), it gives the ball its trail back.
void Moto::OnDisable() {
    if (!isTouched || gameObject().destroyed() || !player) return;
    showTrail(*player, true);
    isTouched = false;
}

void Moto::TriggerEffect() {
    // A second touch during the ride would otherwise start a second timer.
    if (isTouched) return;
    isTouched = true;
    rb->velocity = player->rb->velocity;
    showTrail(*player, false);
    startRoutine(Destroy());
}

void Moto::Update() {
    leaveWhenLeftBehind(*this);
    // leaveWhenLeftBehind may just have deactivated the bike, hence the test of its active state
    // here.
    if (!gameObject().activeSelf() || !isTouched) return;
    carry(*this, *player);
    rb->gravityScale = kRideGravity;
    wheels->isTrigger = false;
}

void Moto::OnCollisionEnter(const Collision& contact) {
    // A ball at 3199 gets the bike an impulse of 50, one at 3200 only 15.
    if (isTouched && contact.gameObject && contact.gameObject->tag() == "Line") rb->addImpulse({linePush(player->speed), 0});
}

void Moto::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    const Vec3 at = transform().position();
    if (sweptAlways(o)) sweep(o, particle, at, *player, false);
    if (isTouched && isVehicle(o)) sweep(o, particle, at, *player, false);
}

float Moto::reachBelow() const {
    const auto* circle = getComponent<CircleCollider2D>();
    if (!circle) return 0;
    const float scale = std::fabs(transform().lossyScale().y);
    // An offset below the centre is negative and so adds to the reach: radius 40, offset -30 and
    // scale 2 give 140.
    return (circle->radius - circle->offset.y) * scale;
}

Routine Moto::Destroy() {
    co_await waitGameSeconds(kRideSeconds);
    explode(*this, particle);
    showTrail(*player, true);
    // Cleared before the deactivation, so that OnDisable does not take this for a ride cut short.
    isTouched = false;
    gameObject().setActive(false);
}
