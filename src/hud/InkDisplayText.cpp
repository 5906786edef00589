/*
 * Keeps the label over the ball each frame without writing its text; the wait begun in the first
 * Update is the one that hides it.
 */
#include "hud/InkDisplayText.h"

#include "hud/FloatingLabel.h"
#include "hud/OwnComponent.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

void InkDisplayText::Start() {
    text = &ownComponent<Text>(*this, "Text");
    player = &engine().requireObject("Player").transform();
    gm = &engine().require<GameManager>("GameManager");
}

void InkDisplayText::Update() {
    placeFloatingLabel(transform(), *player);
    startRoutine(hideAfter(gameObject(), 0.8f));
}
