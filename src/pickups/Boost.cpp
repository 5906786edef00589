/*
 * Throws the ball with a fixed impulse, more upwards than forward, whatever its speed, and leaves
 * the object active after the touch.
 */
#include "pickups/Boost.h"

#include "pickups/ActivableRules.h"
#include "run/BallScript.h"

void Boost::describe(Describe<Boost>& d) { d.field("particle", &Boost::particle); }

void Boost::Update() { leaveWhenLeftBehind(*this); }

void Boost::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kMovementExempt); }

void Boost::TriggerEffect() {
    theBall(engine()).rb->addImpulse({1200, 3800});
    playSound(engine(), "HitCloud");
    cloneEffect(*this, particle);
}
