#include "scenery/ParticuleBall.h"

#include "platform/Engine.h"
#include "run/BallScript.h"

void ParticuleBall::Start() { ballScript = &engine().require<BallScript>("Player"); }

void ParticuleBall::Update() {
    const float k = ballScript->speed / 80;
    transform().localScale = {k, k, k};
    transform().setPosition(ballScript->transform().position());
}
