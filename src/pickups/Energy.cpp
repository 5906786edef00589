#include "pickups/Energy.h"

#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "run/EnergyTank.h"

void Energy::describe(Describe<Energy>& d) { d.field("amountToIncrease", &Energy::amountToIncrease); }

void Energy::Start() { player = &engine().requireObject("Player"); }

void Energy::Update() {
    leaveWhenLeftBehind(*this);
    pullTowardsBall(*this, *player, 1);
}

void Energy::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kCollectibleExempt); }

// A full gauge ignores the amount; the drop is used up all the same.
void Energy::TriggerEffect() {
    engine().require<EnergyTank>("EnergyTank").IncreaseEnergy(amountToIncrease);
    playSound(engine(), "Energie");
    gameObject().setActive(false);
}
