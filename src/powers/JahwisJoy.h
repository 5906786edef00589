#pragma once
// The invisibility power: untouchable for 4.5 s, and every tap meanwhile makes the ball jump.

#include "platform/Describe.h"
#include "powers/IPower.h"

class Achievements;
class EnergyTank;

class JahwisJoy final : public IPower {
public:
    EnergyTank* gm = nullptr;
    GameObject* player = nullptr;
    Achievements* a = nullptr;
    bool power = false;  // on: taps jump

    static void describe(Describe<JahwisJoy>& d) { d.field("power", &JahwisJoy::power); }
    // Keeps the gravity scale the ball template carries as the base gravity.
    void Start() override;
    void Update() override;
    void TriggerEffect() override;

    // Ends the invisibility, even one a ride started meanwhile.
    Routine Invisible();
};
