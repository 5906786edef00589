#pragma once
// The creator power: a random pickup appears ahead of the ball, farther the faster it goes.

#include "platform/Describe.h"
#include "platform/Math.h"
#include "powers/IPower.h"

class Achievements;
class EnergyTank;
class Spawner;

class Romulan final : public IPower {
public:
    static constexpr float kBaseGravity = 10;

    EnergyTank* gm = nullptr;
    GameObject* player = nullptr;
    Achievements* a = nullptr;

    static void describe(Describe<Romulan>&) {}
    void Start() override;
    void TriggerEffect() override;

    // The template for a draw c in [0, 100) and, for c <= 92, a second draw k in [0, 6);
    // nullptr (nothing is made) for c = 93.
    static const Template* pick(const Spawner& spawner, int c, int k);
    // Where the pickup and the burst appear for a ball at `ball` going at `speed`.
    static Vec3 placeAhead(Vec3 ball, float speed) { return ball + Vec3{speed / 50 + 450, 0, 0}; }
};
