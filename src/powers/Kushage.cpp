#include "powers/Kushage.h"

#include "meta/Achievements.h"
#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "powers/PowerRules.h"
#include "run/BallScript.h"

void Kushage::Start() {
    player = &engine().requireObject("Player");
    BallScript& ball = requireBall(*player);
    gm = &requireEnergyTank(ball);
    setBaseGravity(ball, kBaseGravity);
    a = &engine().require<Achievements>("Achievements");
}

// A second firing during a dash starts over from here, at the dash's own speed.
void Kushage::TriggerEffect() {
    BallScript& ball = requireBall(*player);
    iniSpeed = ball.speed;
    ++a->countPower;
    boosting = true;
    ball.isInvisible = true;
    playSound(engine(), "FullBar");
    ball.rb->gravityScale = 0;
    setAlpha(*player, 0.2f);
    nextPos = player->transform().position().x + kDashLength;
    emptyTank(*gm);
}

// The push is per frame, not per second: a faster frame rate dashes harder.
void Kushage::Update() {
    if (!boosting) return;
    BallScript& ball = requireBall(*player);
    if (player->transform().position().x < nextPos) {
        ball.rb->addImpulse({250, 0});
        return;
    }
    ball.isInvisible = false;
    setAlpha(*player, 1);
    ball.rb->gravityScale = kBaseGravity;
    ball.rb->velocity = {iniSpeed, 0};
    boosting = false;
}
