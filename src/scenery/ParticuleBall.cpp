#include "scenery/ParticuleBall.h"

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/BallScript.h"

void ParticuleBall::Start() { ballScript = &engine().require<BallScript>("Player"); }

void ParticuleBall::Update() {
    const float k = ballScript->speed / 80;
    transform().localScale = {k, k, k};
    // Where the ball is drawn, between its physics steps: at speed a step is hundreds of units.
    const GameObject& ball = ballScript->gameObject();
    const Vec2 drawn = drawOffset(ball);
    transform().setPosition(ball.transform().position() + Vec3{drawn.x, drawn.y, 0});
}
