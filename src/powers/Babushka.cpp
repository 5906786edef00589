/*
 * Opens a window of 2.8 game seconds in which touching a Line pushes the ball on. TriggerEffect
 * raises isBoosted and the gravity, Boosting puts both back, and OnCollisionEnter acts only in
 * between. Start has to run first, as it finds the objects the others use.
 */
#include "powers/Babushka.h"

#include "meta/Achievements.h"
#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "powers/PowerRules.h"
#include "run/BallScript.h"

void Babushka::Start() {
    player = &engine().requireObject("Player");
    BallScript& ball = requireBall(*player);
    gm = &requireEnergyTank(ball);
    isBoosted = false;
    setBaseGravity(ball, kBaseGravity);
    achievments = &engine().require<Achievements>("Achievements");
}

// Silent: the lines make the noise.
void Babushka::TriggerEffect() {
    ++achievments->countPower;
    isBoosted = true;
    setAlpha(*player, 0.5f);
    requireBall(*player).rb->gravityScale = kBoostedGravity;
    startRoutine(Boosting());
    emptyTank(*gm);
}

void Babushka::OnCollisionEnter(const Collision& contact) {
    if (!isBoosted || !contact.gameObject || contact.gameObject->tag() != "Line") return;
    BallScript& ball = requireBall(*player);
    playSound(engine(), "Accelerateur");
    // A ball at exactly 1000 still gets 2200; its current vertical velocity serves as the vertical
    // impulse.
    ball.rb->addImpulse({ball.speed > 1000 ? 1200.0f : 2200.0f, ball.rb->velocity.y});
}

Routine Babushka::Boosting() {
    co_await waitGameSeconds(2.8f);
    isBoosted = false;
    setAlpha(*player, 1);
    requireBall(*player).rb->gravityScale = kBaseGravity;
}
