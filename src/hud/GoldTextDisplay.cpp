/*
 * Each frame prints the gained gold, puts the label back over the ball and starts one more wait;
 * the earliest wait hides the label and ends the later ones.
 */
#include "hud/GoldTextDisplay.h"

#include "hud/FloatingLabel.h"
#include "hud/OwnComponent.h"
#include "platform/Engine.h"
#include "meta/Achievements.h"
#include "platform/Ui.h"

#include <string>

void GoldTextDisplay::Start() {
    text = &ownComponent<Text>(*this, "Text");
    player = &engine().requireObject("Player").transform();
    gm = &engine().require<Achievements>("Achievements");
}

void GoldTextDisplay::Update() {
    text->text = std::to_string(gm->gainedGold);
    placeFloatingLabel(transform(), *player);
    startRoutine(hideAfter(gameObject(), 0.8f));
}
