#include "hazards/EndWorld.h"

#include "platform/Engine.h"
#include "platform/Physics.h"

#include <stdexcept>

void EndWorld::describe(Describe<EndWorld>& d) { d.field("player", &EndWorld::player); }

void EndWorld::Start() {
    if (!player) throw std::runtime_error("inkroll: the EndWorld on " + gameObject().path() + " names no ball to follow");
}

// The x where the ball is drawn (between its physics steps), which the view frames too: what it
// carries then moves with the view instead of jumping at each step.
void EndWorld::Update() {
    const Vec3 ball = player->transform().position();
    const float x = ball.x + drawOffset(*player).x;
    transform().setPosition(Vec3{x, kHeight, ball.z + kBehind});
}
