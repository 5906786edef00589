#pragma once
// The line power: for 2.8 s the ball is heavy and every line it lands on throws it forward.

#include "platform/Describe.h"
#include "powers/IPower.h"

class Achievements;
class EnergyTank;

class Babushka final : public IPower {
public:
    static constexpr float kBaseGravity = 15;
    static constexpr float kBoostedGravity = 100;

    EnergyTank* gm = nullptr;
    GameObject* player = nullptr;
    bool isBoosted = false;  // the line boost is on
    Achievements* achievments = nullptr;

    static void describe(Describe<Babushka>& d) { d.field("isBoosted", &Babushka::isBoosted); }
    void Start() override;
    void TriggerEffect() override;
    // The power sits on the ball, so it hears the ball's own collisions.
    void OnCollisionEnter(const Collision& contact) override;

    Routine Boosting();
};
