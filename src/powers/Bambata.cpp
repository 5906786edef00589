/*
 * Switches the ball between normal and boosted bounciness and gravity. Awake finds what the power
 * needs and applies the normal values; TriggerEffect applies the boosted ones and starts Boucing,
 * which restores the normal ones after 3 game seconds.
 */
#include "powers/Bambata.h"

#include "meta/Achievements.h"
#include "meta/Inventory.h"
#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "powers/PowerRules.h"
#include "run/BallScript.h"

#include <stdexcept>

void Bambata::Awake() {
    a = &engine().require<Achievements>("Achievements");
    i = &engine().require<Inventory>("Inventory");
    if (!i->equipedBall) throw std::runtime_error("inkroll: the bounce power needs an equipped ball");
    player = &engine().requireObject("Player");
    BallScript& ball = requireBall(*player);
    setBaseGravity(ball, kBaseGravity);
    gm = &requireEnergyTank(ball);
    setBounciness(kBounciness);
}

void Bambata::TriggerEffect() {
    ++a->countPower;
    setBounciness(kBoostedBounciness);
    requireBall(*player).rb->gravityScale = kBouncyGravity;
    setAlpha(*player, 0.5f);
    startRoutine(Boucing());
    playSound(engine(), "FullBar");
    emptyTank(*gm);
}

Routine Bambata::Boucing() {
    co_await waitGameSeconds(3);
    setBounciness(kBounciness);
    requireBall(*player).rb->gravityScale = kBaseGravity;
    setAlpha(*player, 1);
}

// Uses player and the equipped ball, so Awake calls it only once both are found. The collider is
// checked before the material changes, and the material is written before it is assigned to the
// collider.
void Bambata::setBounciness(float bounciness) {
    auto* circle = player->getComponent<CircleCollider2D>();
    if (!circle) throw std::runtime_error("inkroll: the bounce power needs a CircleCollider2D on " + player->path());
    i->equipedBall->matphy.bounciness = bounciness;
    circle->sharedMaterial = i->equipedBall->matphy;
}
