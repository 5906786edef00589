/*
 * Keeps the energy as the fill amount of its image, with no separate count; callers pass energy
 * units, which are divided by maxValue into a share of the gauge.
 */
#include "run/EnergyTank.h"

void EnergyTank::describe(Describe<EnergyTank>& d) {
    d.field("maxValue", &EnergyTank::maxValue)
        .method("IncreaseEnergy", &EnergyTank::IncreaseEnergy)
        .method("DecreaseEnergy", &EnergyTank::DecreaseEnergy)
        .method("IsEmpty", &EnergyTank::IsEmpty)
        .method("IsFull", &EnergyTank::IsFull);
}

// Every run starts with an empty gauge.
void EnergyTank::Start() {
    energyTankSlider = getComponent<Image>();
    energyTankSlider->setFillAmount(0);
}

void EnergyTank::IncreaseEnergy(int amount) {
    if (IsFull()) return;
    // With the default 3000, an amount of 300 adds 0.1.
    energyTankSlider->setFillAmount(energyTankSlider->fillAmount() + static_cast<float>(amount) / maxValue);
}

void EnergyTank::DecreaseEnergy(int amount) {
    // An empty gauge ignores the cost without telling the caller, so BallScript::Power looks at
    // the fill before it spends.
    if (IsEmpty()) return;
    energyTankSlider->setFillAmount(energyTankSlider->fillAmount() - static_cast<float>(amount) / maxValue);
}

bool EnergyTank::IsEmpty() const { return energyTankSlider->fillAmount() <= 0; }
bool EnergyTank::IsFull() const { return energyTankSlider->fillAmount() == 1; }
float EnergyTank::fill() const { return energyTankSlider->fillAmount(); }
