/*
 * Adds its amount to the ink tank on touch, then deactivates itself, so one activation gives one
 * refill.
 */
#include "pickups/InkFull.h"

#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "run/InkTank.h"

void InkFull::describe(Describe<InkFull>& d) {
    d.field("amountToIncrease", &InkFull::amountToIncrease).field("isTouched", &InkFull::isTouched);
}

void InkFull::Start() {
    if (isTouched) gameObject().setActive(false);
}

void InkFull::Update() { leaveWhenLeftBehind(*this); }

// This exempt set leaves out Ink, so a refill overlapping an ink drop is the one to go.
void InkFull::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kInkFullExempt); }

void InkFull::TriggerEffect() {
    engine().require<InkTank>("InkTank").IncreaseInk(amountToIncrease);
    playSound(engine(), "Ink");
    gameObject().setActive(false);
}
