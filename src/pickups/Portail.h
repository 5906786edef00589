#pragma once
// A portal: it throws the ball 10000 units along the course, forward 7 times in 10 and back
// the other 3, keeping its velocity. It stays for the next touch. The run scene places the
// portals; no spawn pass draws them, so they go back to no pool.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

class BallScript;

class Portail final : public Component, public IActivableObject {
public:
    BallScript* player = nullptr;          // the ball, found at creation
    const Template* portailEnd = nullptr;  // arrival effect, cloned where the ball lands
    const Template* particle = nullptr;    // second arrival effect, cloned there too
    double lastJump = -1;                  // game time of its last throw; -1 before any

    static constexpr float kJump = 10000;  // world units along x

    static void describe(Describe<Portail>& d);
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;

    // Where a draw r of 0..9 sends a ball at p: back for 0, 1 and 2, forward otherwise.
    static Vec3 destination(Vec3 p, int r);
};
