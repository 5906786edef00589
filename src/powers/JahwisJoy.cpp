/*
 * Gives the ball 4.5 game seconds of invisibility in which a press makes it jump. TriggerEffect
 * sets isInvisible on the ball and power here, Update needs both to act, and Invisible clears
 * both.
 */
#include "powers/JahwisJoy.h"

#include "meta/Achievements.h"
#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "powers/PowerRules.h"
#include "run/BallScript.h"

void JahwisJoy::Start() {
    player = &engine().requireObject("Player");
    BallScript& ball = requireBall(*player);
    gm = &requireEnergyTank(ball);
    a = &engine().require<Achievements>("Achievements");
    // requireBall has already checked for the Rigidbody2D, so this lookup cannot give null.
    setBaseGravity(ball, player->getComponent<Rigidbody2D>()->gravityScale);
}

// Silent: the jumps make the noise.
void JahwisJoy::TriggerEffect() {
    ++a->countPower;
    requireBall(*player).isInvisible = true;
    power = true;
    setAlpha(*player, 0.5f);
    startRoutine(Invisible());
    emptyTank(*gm);
}

// A tap anywhere on the screen; drawing is blocked meanwhile, as the ball is invisible.
void JahwisJoy::Update() {
    BallScript& ball = requireBall(*player);
    // The ball's flag alone is not enough, since something else may have made it invisible; power
    // marks this effect's own window.
    if (!ball.isInvisible || !engine().input.pointerDown() || !power) return;
    ball.rb->addImpulse(ball.speed > 1000 ? Vec2{100, 300} : Vec2{200, 600});
    burst(*player, player->transform().position());
    playSound(engine(), "Accelerateur");
}

Routine JahwisJoy::Invisible() {
    co_await waitGameSeconds(4.5f);
    requireBall(*player).isInvisible = false;
    power = false;
    setAlpha(*player, 1);
}
