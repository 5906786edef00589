#include "pickups/TriggerGold.h"

#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "spawning/Spawner.h"

void TriggerGold::describe(Describe<TriggerGold>&) {}

void TriggerGold::Update() { leaveWhenLeftBehind(*this); }

void TriggerGold::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kCollectibleExempt); }

// A running event is not lengthened: the director only sees the flag set again.
void TriggerGold::TriggerEffect() {
    engine().require<Spawner>("Player").eventTrigger = true;
    gameObject().setActive(false);
}
