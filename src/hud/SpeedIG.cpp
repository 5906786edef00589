/*
 * Each fixed step shows the ball's speed rounded, but picks the colour from the unrounded value,
 * so 999.6 is still white.
 */
#include "hud/SpeedIG.h"

#include "hud/SpeedColour.h"
#include "platform/Ui.h"
#include "run/BallScript.h"

#include <string>

void SpeedIG::describe(Describe<SpeedIG>& d) { d.field("player", &SpeedIG::player); }

void SpeedIG::Start() { text = getComponent<Text>(); }

void SpeedIG::FixedUpdate() {
    const float speed = player->getComponent<BallScript>()->speed;
    text->text = std::to_string(nearest(speed)) + "m/s";
    applySpeedColour(text->color, speed);
}
