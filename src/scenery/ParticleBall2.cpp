/*
 * Start switches off the trails that do not belong to the equipped ball; the remaining one follows
 * the ball each frame and takes its emission rate from the ball's speed.
 */
#include "scenery/ParticleBall2.h"

#include "hud/OwnComponent.h"
#include "platform/Engine.h"
#include "meta/Inventory.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "run/BallScript.h"

void ParticleBall2::Start() {
    particle = &ownComponent<ParticleSystem>(*this, "ParticleSystem");
    ballScript = &engine().require<BallScript>("Player");
    inventory = &engine().require<Inventory>("Inventory");
    const BallItem* ball = inventory->equipedBall;
    // With no ball equipped every such trail goes inactive.
    if (!ball || gameObject().name != ball->ballParticle) gameObject().setActive(false);
}

void ParticleBall2::Update() {
    const GameObject& ball = ballScript->gameObject();
    const Vec2 drawn = drawOffset(ball);  // sparks leave the ball where it is drawn
    transform().setPosition(ball.transform().position() + Vec3{drawn.x, drawn.y, 0});
    // Speed 1200 gives 8 particles a second; exactly 800 still gives none.
    particle->emissionRate = emissionFor(ballScript->speed);
}
