#include "pickups/Shroom.h"

#include "pickups/ActivableRules.h"
#include "run/BallScript.h"

void Shroom::describe(Describe<Shroom>& d) { d.field("particle", &Shroom::particle); }

void Shroom::Update() { leaveWhenLeftBehind(*this); }

void Shroom::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kMovementExempt); }

// A ball that has already grown does not grow again, but eats the mushroom all the same.
void Shroom::TriggerEffect() {
    BallScript& ball = theBall(engine());
    if (ball.transform().localScale.x < 4) ball.growUp = true;
    playSound(engine(), "Shroom");
    cloneEffect(*this, particle);
    gameObject().setActive(false);
}
