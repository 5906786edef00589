#include "pickups/Gold.h"

#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "platform/Math.h"
#include "run/GameManager.h"

void Gold::describe(Describe<Gold>& d) { d.field("amountOfGold", &Gold::amountOfGold); }

void Gold::Start() {
    gm = &engine().require<GameManager>("GameManager");
    player = &engine().requireObject("Player");
}

// The pull runs even when the piece has just left the view: a pooled clone is parked anyway.
void Gold::Update() {
    leaveWhenLeftBehind(*this);
    pullTowardsBall(*this, *player, 1.001f);
}

void Gold::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kCollectibleExempt); }

void Gold::TriggerEffect() {
    gm->gameData.gold = saturatedAdd(gm->gameData.gold, amountOfGold);
    playSound(engine(), "Gold");
    gameObject().setActive(false);
}
