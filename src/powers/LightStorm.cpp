/*
 * Fires a single impulse with a burst and a sound, and leaves nothing to undo later. Start finds
 * the ball, its tank and the achievements that TriggerEffect uses.
 */
#include "powers/LightStorm.h"

#include "meta/Achievements.h"
#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "powers/PowerRules.h"
#include "run/BallScript.h"

void LightStorm::Start() {
    player = &engine().requireObject("Player");
    BallScript& ball = requireBall(*player);
    gm = &requireEnergyTank(ball);
    a = &engine().require<Achievements>("Achievements");
    setBaseGravity(ball, player->getComponent<Rigidbody2D>()->gravityScale);
}

void LightStorm::TriggerEffect() {
    ++a->countPower;
    BallScript& ball = requireBall(*player);
    // Speed 1000 still gets the large push of 5000, 12000; above it the smaller one applies.
    ball.rb->addImpulse(ball.speed > 1000 ? Vec2{3000, 6000} : Vec2{5000, 12000});
    burst(*player, player->transform().position());
    emptyTank(*gm);
    playSound(engine(), "Accelerateur");
}
