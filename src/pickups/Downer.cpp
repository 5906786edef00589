#include "pickups/Downer.h"

#include "pickups/ActivableRules.h"
#include "run/BallScript.h"

void Downer::describe(Describe<Downer>& d) { d.field("particle", &Downer::particle); }

void Downer::Update() { leaveWhenLeftBehind(*this); }

void Downer::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kMovementExempt); }

// A ghost ball passes through unpushed, but the cloud still bursts.
void Downer::TriggerEffect() {
    BallScript& ball = theBall(engine());
    if (!ball.isInvisible) ball.rb->addImpulse({-2000, -3000});
    playSound(engine(), "BadCloud");
    cloneEffect(*this, particle);
}
