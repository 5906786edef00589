/*
 * Pushes the ball forward on touch, with sound and effect, and leaves itself active. TriggerEffect
 * relies on the player pointer that Start fills.
 */
#include "pickups/Accelerateur.h"

#include "pickups/ActivableRules.h"
#include "run/BallScript.h"

void Accelerateur::describe(Describe<Accelerateur>& d) { d.field("particle", &Accelerateur::particle); }

void Accelerateur::Start() { player = &theBall(engine()); }

void Accelerateur::Update() { leaveWhenLeftBehind(*this); }

void Accelerateur::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kMovementExempt); }

void Accelerateur::TriggerEffect() {
    const float speed = player->speed;
    // The speed is read before the push; exactly 1500 still gets the stronger 6000.
    player->rb->addImpulse(speed > 1500 ? Vec2{3000, 0} : Vec2{6000, 0});
    playSound(engine(), "Accelerateur");
    cloneEffect(*this, particle);
}
