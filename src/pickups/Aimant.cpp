#include "pickups/Aimant.h"

#include "pickups/ActivableRules.h"
#include "run/BallScript.h"

void Aimant::describe(Describe<Aimant>&) {}

void Aimant::Update() { leaveWhenLeftBehind(*this); }

void Aimant::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kCollectibleExempt); }

// The ball narrows the range again when its magnet timer ends.
void Aimant::TriggerEffect() {
    BallScript& ball = theBall(engine());
    ball.aimantRange = 1000;
    ball.aimante = true;
    playSound(engine(), "Aimant");
    gameObject().setActive(false);
}
