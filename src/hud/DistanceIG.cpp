#include "hud/DistanceIG.h"

#include "hud/SpeedColour.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Ui.h"
#include "run/BallScript.h"

#include <cmath>
#include <string>

void DistanceIG::describe(Describe<DistanceIG>& d) { d.field("player", &DistanceIG::player); }

void DistanceIG::Start() {
    text = getComponent<Text>();
    text->color = {0, 0, 0, 0};
    shiny = getComponent<ShineEffect>();
}

// fmod keeps the sign of the position, so a ball behind the start shines too.
bool DistanceIG::shines(float x) { return std::fmod(x, 100000.0f) <= 1000; }

void DistanceIG::Update() {
    // Written after the frame's steps rather than before each one: a readout written before the
    // step that ends the run would show the game over one step's travel short of the score.
    if (stepped) {
        text->text = std::to_string(nearest(player->transform().position().x));
        applySpeedColour(text->color, player->getComponent<BallScript>()->speed);
        stepped = false;
    }
    if (shines(player->transform().position().x)) {
        shining = true;
        startRoutine(shineFor());
    }
    // Its seconds are game time, and so is its glint: a frozen world (the pause, the game over)
    // holds the readout still, glint and all, instead of sweeping it for as long as the pause lasts.
    if (shiny) shiny->on = shining && engine().time.timeScale > 0;
}

Routine DistanceIG::shineFor() {
    co_await waitGameSeconds(4.5f);
    shining = false;
    if (shiny) shiny->on = false;
    stopAllRoutines();
}

void DistanceIG::FixedUpdate() { stepped = true; }
