#pragma once
// The gravity power: the ball falls upwards for six seconds.

#include "platform/Describe.h"
#include "powers/IPower.h"

class Achievements;
class EnergyTank;

class Zei final : public IPower {
public:
    static constexpr float kBaseGravity = 8;
    static constexpr float kReversedGravity = -20;

    EnergyTank* gm = nullptr;        // the ball's energy tank
    GameObject* player = nullptr;    // the ball
    Achievements* a = nullptr;

    static void describe(Describe<Zei>&) {}
    void Start() override;
    void TriggerEffect() override;

    // Every firing has its own: an earlier one restores the base gravity at its own end.
    Routine Scaling();
};
