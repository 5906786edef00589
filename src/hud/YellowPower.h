#pragma once
// The power button's indicator: shows the equipped ball's power and lights up (animated,
// clickable) when the power can be fired; dim cyan otherwise.

#include "platform/Component.h"
#include "platform/Describe.h"

class Animator;
class EnergyTank;
class Image;
class Inventory;

class YellowPower final : public Component {
public:
    EnergyTank* energyTank = nullptr;  // found at start
    Inventory* inventory = nullptr;    // found at start
    Animator* animator = nullptr;      // its own, found at start

    static void describe(Describe<YellowPower>& d);
    void Start() override;
    void Update() override;

private:
    bool ready() const;
    Image* image = nullptr;
};
