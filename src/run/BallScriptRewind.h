#pragma once

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

#include <cstddef>
#include <deque>

class Rigidbody2D;

// Keeps the ball's recent path and plays it backwards while Space is held.
class BallScriptRewind final : public Component {
public:
    bool isRewinding = false;
    std::deque<Vec3> positions;  // newest first, one per physics step
    Rigidbody2D* rb = nullptr;

    static void describe(Describe<BallScriptRewind>& d);
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    // Half a minute of path at the default physics step keeps a long run's memory bounded.
    static constexpr std::size_t kMaxPositions = 1500;
    void setRewinding(bool on);
};
