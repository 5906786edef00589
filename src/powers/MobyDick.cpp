/*
 * Finds the ball and its tank, then sets the ball's base gravity to 10.
 */
#include "powers/MobyDick.h"

#include "platform/Engine.h"
#include "powers/PowerRules.h"
#include "run/BallScript.h"

void MobyDick::Start() {
    player = &engine().requireObject("Player");
    BallScript& ball = requireBall(*player);
    gm = &requireEnergyTank(ball);
    setBaseGravity(ball, kBaseGravity);
}
