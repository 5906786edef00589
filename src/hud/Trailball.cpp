/*
 * Compares the speed of the ball on its own object each frame; exactly 300 leaves the trail off.
 */
#include "hud/Trailball.h"

#include "platform/Graphics.h"
#include "run/BallScript.h"

void Trailball::Start() {
    player = getComponent<BallScript>();
    trail = getComponent<TrailRenderer>();
}

void Trailball::Update() { trail->setEnabled(player->speed > 300); }
