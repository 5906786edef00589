#include "pickups/Ink.h"

#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "run/InkTank.h"

void Ink::describe(Describe<Ink>& d) { d.field("amountToIncrease", &Ink::amountToIncrease); }

void Ink::Start() { player = &engine().requireObject("Player"); }

void Ink::Update() {
    leaveWhenLeftBehind(*this);
    pullTowardsBall(*this, *player, 1);
}

void Ink::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kInkExempt); }

// A full gauge ignores the amount; the drop is used up all the same.
void Ink::TriggerEffect() {
    engine().require<InkTank>("InkTank").IncreaseInk(amountToIncrease);
    playSound(engine(), "Ink");
    gameObject().setActive(false);
}
