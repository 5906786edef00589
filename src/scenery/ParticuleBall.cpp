#include "scenery/ParticuleBall.h"

#include "hud/Tagged.h"
#include "run/BallScript.h"

void ParticuleBall::Start() { ballScript = &taggedComponent<BallScript>(*this, "Player", "BallScript"); }

void ParticuleBall::Update() {
    const float k = ballScript->speed / 80;
    transform().localScale = {k, k, k};
    transform().setPosition(ballScript->transform().position());
}
