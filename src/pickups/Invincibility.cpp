#include "pickups/Invincibility.h"

#include "pickups/ActivableRules.h"
#include "run/BallScript.h"

void Invincibility::describe(Describe<Invincibility>& d) { d.field("mat", &Invincibility::mat); }

void Invincibility::Update() { leaveWhenLeftBehind(*this); }

void Invincibility::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kMovementExempt); }

// A ball already floating (gravity 0) or already a ghost is left as it is.
void Invincibility::TriggerEffect() {
    BallScript& ball = theBall(engine());
    if (ball.rb->gravityScale != 0 && !ball.isInvisible) {
        ball.invincibleObject = true;
        playSound(engine(), "FullBar");
        if (auto* trail = ball.getComponent<TrailRenderer>()) trail->material = mat;
    }
    gameObject().setActive(false);
}
