/*
 * Gives the ball a purely vertical impulse, then plays its sound and effect, leaving the object
 * active.
 */
#include "pickups/BoostOr.h"

#include "meta/Achievements.h"
#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "run/BallScript.h"

void BoostOr::describe(Describe<BoostOr>& d) { d.field("particle", &BoostOr::particle); }

void BoostOr::Update() { leaveWhenLeftBehind(*this); }

void BoostOr::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kMovementExempt); }

void BoostOr::TriggerEffect() {
    theBall(engine()).rb->addImpulse({0, 12000});
    playSound(engine(), "GoldBounce");
    // A flag, not a count: further touches change nothing here.
    engine().require<Achievements>("Achievements").goldenTouched = true;
    cloneEffect(*this, particle);
}
