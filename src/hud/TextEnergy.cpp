/*
 * Maps the gauge to one of four stage texts each frame.
 */
#include "hud/TextEnergy.h"

#include "platform/Ui.h"
#include "run/EnergyTank.h"

void TextEnergy::describe(Describe<TextEnergy>& d) { d.field("energyTank", &TextEnergy::energyTank); }

void TextEnergy::Start() { text = getComponent<Text>(); }

// Exactly 0.6 matches no stage and keeps the last text.
void TextEnergy::Update() {
    // Without this, a full gauge with a fill above 0.6 would match "2/3" before the full test is
    // reached.
    const bool between = !energyTank->IsEmpty() && !energyTank->IsFull();
    const float fill = energyTank->fill();
    if (energyTank->IsEmpty()) text->text = "0/3";
    else if (between && fill < 0.6f) text->text = "1/3";
    else if (between && fill > 0.6f) text->text = "2/3";
    else if (energyTank->IsFull()) text->text = "3/3";
}
