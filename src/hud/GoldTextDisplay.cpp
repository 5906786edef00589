#include "hud/GoldTextDisplay.h"

#include "hud/FloatingLabel.h"
#include "hud/Tagged.h"
#include "meta/Achievements.h"
#include "platform/Ui.h"

#include <string>

void GoldTextDisplay::Start() {
    text = &ownComponent<Text>(*this, "Text");
    player = &taggedObject(*this, "Player").transform();
    gm = &taggedComponent<Achievements>(*this, "Achievements", "Achievements");
}

void GoldTextDisplay::Update() {
    text->text = std::to_string(gm->gainedGold);
    placeFloatingLabel(transform(), *player);
    startRoutine(hideAfter(gameObject(), 0.8f));
}
