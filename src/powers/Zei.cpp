/*
 * Start caches the ball, its energy tank and the achievements; each firing then reverses gravity
 * and half fades the ball, and the routine it starts undoes both.
 */
#include "powers/Zei.h"

#include "meta/Achievements.h"
#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "powers/PowerRules.h"
#include "run/BallScript.h"

void Zei::Start() {
    player = &engine().requireObject("Player");
    BallScript& ball = requireBall(*player);
    gm = &requireEnergyTank(ball);
    setBaseGravity(ball, kBaseGravity);
    a = &engine().require<Achievements>("Achievements");
}

void Zei::TriggerEffect() {
    ++a->countPower;
    // Assigned rather than negated, so firing again while reversed keeps -20.
    player->getComponent<Rigidbody2D>()->gravityScale = kReversedGravity;
    setAlpha(*player, 0.5f);
    playSound(engine(), "FullBar");
    startRoutine(Scaling());
    emptyTank(*gm);
}

Routine Zei::Scaling() {
    co_await waitGameSeconds(6);
    player->getComponent<Rigidbody2D>()->gravityScale = kBaseGravity;
    setAlpha(*player, 1);
}
