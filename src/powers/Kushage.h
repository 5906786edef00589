#pragma once
// The teleportation power: a weightless, untouchable dash of 7500 units, pushed once a frame,
// after which the ball leaves level with the speed it had when the power was fired.

#include "platform/Describe.h"
#include "powers/IPower.h"

class Achievements;
class EnergyTank;

class Kushage final : public IPower {
public:
    static constexpr float kBaseGravity = 10;
    static constexpr float kDashLength = 7500;  // world units

    EnergyTank* gm = nullptr;
    GameObject* player = nullptr;
    Achievements* a = nullptr;
    float iniSpeed = 0;     // the ball's speed when fired
    bool boosting = false;  // the dash is under way
    float nextPos = 0;      // world x where the dash ends

    static void describe(Describe<Kushage>& d) {
        d.field("iniSpeed", &Kushage::iniSpeed).field("boosting", &Kushage::boosting).field("nextPos", &Kushage::nextPos);
    }
    void Start() override;
    void Update() override;
    void TriggerEffect() override;
};
