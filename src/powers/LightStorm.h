#pragma once
// The impulse power: one large push forward and up, smaller for a ball that is already fast.

#include "platform/Describe.h"
#include "powers/IPower.h"

class Achievements;
class EnergyTank;

class LightStorm final : public IPower {
public:
    EnergyTank* gm = nullptr;
    GameObject* player = nullptr;
    Achievements* a = nullptr;

    static void describe(Describe<LightStorm>&) {}
    // Keeps the gravity scale the ball template carries as the base gravity.
    void Start() override;
    void TriggerEffect() override;
};
