#include "hud/InkDisplayText.h"

#include "hud/FloatingLabel.h"
#include "hud/Tagged.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

void InkDisplayText::Start() {
    text = &ownComponent<Text>(*this, "Text");
    player = &taggedObject(*this, "Player").transform();
    gm = &taggedComponent<GameManager>(*this, "GameManager", "GameManager");
}

void InkDisplayText::Update() {
    placeFloatingLabel(transform(), *player);
    startRoutine(hideAfter(gameObject(), 0.8f));
}
