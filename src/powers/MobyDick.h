#pragma once
// The jetpack power. It only sets the ball's base gravity: the power button itself thrusts
// for this ball, a third of the tank per press (BallScript::Power), and never fires it.

#include "platform/Describe.h"
#include "powers/IPower.h"

class EnergyTank;

class MobyDick final : public IPower {
public:
    static constexpr float kBaseGravity = 10;

    EnergyTank* gm = nullptr;
    GameObject* player = nullptr;

    static void describe(Describe<MobyDick>&) {}
    void Start() override;
    void TriggerEffect() override {}
};
