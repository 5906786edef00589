#pragma once
// The bounce power: for 3 s the ball gains speed on every bounce and falls harder.
//
// The bounciness lives in the equipped ball's own physics material (the shop item's), which
// the ball copies onto its collider; after each change the power copies it onto the collider
// again, so the collider bounces as the material says. Every run with this ball starts again
// from the normal bounciness, whatever an earlier run left in the material, and balls with
// their own materials never see it.

#include "platform/Describe.h"
#include "powers/IPower.h"

class Achievements;
class CircleCollider2D;
class EnergyTank;
class Inventory;

class Bambata final : public IPower {
public:
    static constexpr float kBaseGravity = 15;
    static constexpr float kBouncyGravity = 20;
    static constexpr float kBounciness = 0.78f;
    static constexpr float kBoostedBounciness = 1.3f;

    Achievements* a = nullptr;
    Inventory* i = nullptr;
    GameObject* player = nullptr;
    EnergyTank* gm = nullptr;

    static void describe(Describe<Bambata>&) {}
    // At once when attached, right after the ball put the item's material on its collider.
    void Awake() override;
    void TriggerEffect() override;

    Routine Boucing();

private:
    void setBounciness(float bounciness);
};
