#include "hud/DistanceTextIG.h"

#include "hud/FloatingLabel.h"
#include "hud/OwnComponent.h"
#include "platform/Ui.h"
#include "run/BallScript.h"

#include <string>

void DistanceTextIG::describe(Describe<DistanceTextIG>& d) { d.field("player", &DistanceTextIG::player); }

void DistanceTextIG::Start() { text = &ownComponent<Text>(*this, "Text"); }

void DistanceTextIG::Update() {
    // Its 3.5 s count game time, which stops at the fall: a run that ends sooner would leave the
    // label over the game over screen, repeating the score the panel shows.
    if (const auto* ball = player->getComponent<BallScript>(); ball && ball->dead()) {
        gameObject().setActive(false);
        return;
    }
    if (!stepped) return;
    text->text = std::to_string(nearest(player->transform().position().x)) + "m";
    stepped = false;
}

void DistanceTextIG::FixedUpdate() {
    stepped = true;
    startRoutine(hideAfter(gameObject(), 3.5f));
}
