#include "hazards/Vaisseau.h"

#include "hazards/Rides.h"
#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/BallScript.h"

void Vaisseau::describe(Describe<Vaisseau>& d) {
    d.field("currentSpeed", &Vaisseau::currentSpeed)
        .field("isTouched", &Vaisseau::isTouched)
        .field("particle", &Vaisseau::particle);
}

void Vaisseau::Start() {
    player = &theBall(engine());
    blade = player->blade;
    rb = getComponent<Rigidbody2D>();
    if (!rb) throw MissingObject("the ship " + gameObject().path() + " needs its own Rigidbody2D");
}

void Vaisseau::OnEnable() {
    isTouched = false;
    if (auto* body = getComponent<Rigidbody2D>()) body->velocity = {0, 0};
}

// Taken away during its ride (swept by another vehicle), it must not leave the ball
// untouchable nor the blade out for the rest of the run.
void Vaisseau::OnDisable() {
    if (!isTouched || gameObject().destroyed() || !player) return;
    letGo();
    isTouched = false;
}

void Vaisseau::TriggerEffect() {
    if (isTouched) return;
    currentSpeed = player->speed;
    player->isInvisible = true;
    if (blade) blade->setActive(true);
    startRoutine(Destroy());
    isTouched = true;
}

void Vaisseau::Update() {
    if (!isTouched) return;
    carry(*this, *player);
    if (player->isInvisible) rb->velocity = {rideSpeed(currentSpeed, 1800), 0};
}

void Vaisseau::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    // Hit while the ball is untouchable, ridden or not: the ship is lost, the ball falls.
    if ((o.tag() == "Projectile" || o.getComponent("Enn")) && player->isInvisible) {
        explode(*this, particle);
        isTouched = false;
        letGo();
        gameObject().setActive(false);
    }
    // The rest of this contact still happens: a creature that hit the ship is swept with it.
    if (sweptAlways(o)) sweep(o, particle, o.transform().position(), *player, isTouched);
    if (o.tag() == "Line" && player->isInvisible) o.setActive(false);
    if (isTouched && isVehicle(o)) sweep(o, particle, o.transform().position(), *player, true);
}

Routine Vaisseau::Destroy() {
    co_await waitGameSeconds(kRideSeconds);
    explode(*this, particle);
    isTouched = false;
    letGo();
    gameObject().setActive(false);
}

void Vaisseau::letGo() {
    player->isInvisible = false;
    showTrail(*player, true);
    if (blade) blade->setActive(false);
}
