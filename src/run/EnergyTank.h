#pragma once
// The energy gauge (tag "EnergyTank"): empty at the start of a run, filled by energy pickups,
// emptied by the powers; full means a fill amount of exactly 1.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Ui.h"

class EnergyTank final : public Component {
public:
    Image* energyTankSlider = nullptr;  // found at creation
    float maxValue = 3000;              // energy units

    static void describe(Describe<EnergyTank>& d);
    void Start() override;

    void IncreaseEnergy(int amount);
    void DecreaseEnergy(int amount);
    bool IsEmpty() const;
    bool IsFull() const;
    float fill() const;
};
