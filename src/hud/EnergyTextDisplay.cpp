/*
 * Once started, the label each frame rewrites its stage from the tank, moves over the ball and
 * starts another hide wait; the first wait to finish deactivates the label and ends the rest.
 */
#include "hud/EnergyTextDisplay.h"

#include "hud/FloatingLabel.h"
#include "hud/OwnComponent.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/EnergyTank.h"
#include "run/GameManager.h"

void EnergyTextDisplay::Start() {
    text = &ownComponent<Text>(*this, "Text");
    player = &engine().requireObject("Player").transform();
    gm = &engine().require<GameManager>("GameManager");
    energyTank = &engine().require<EnergyTank>("EnergyTank");
}

// Between the ends, a fill of 0.5 gives "1/3" and 0.7 gives "2/3".
void EnergyTextDisplay::stageText(std::string& text, const EnergyTank& tank) {
    const bool between = !tank.IsEmpty() && !tank.IsFull();
    if (between && tank.fill() < 0.6f) text = "1/3";
    else if (between && tank.fill() > 0.6f) text = "2/3";
    else if (tank.IsFull()) text = "FULL";
}

void EnergyTextDisplay::Update() {
    stageText(text->text, *energyTank);
    placeFloatingLabel(transform(), *player);
    startRoutine(hideAfter(gameObject(), 0.8f));
}
