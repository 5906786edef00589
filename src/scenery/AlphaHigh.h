#pragma once
// The haze of the low sky: opaque near the ground (0.9 up to height 3333), thinning as 3000 / y
// above it, so the deep sky and its stars show through high up.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

#include <algorithm>

class BallScript;

class AlphaHigh final : public Component {
public:
    BallScript* player = nullptr;  // the ball, set on the scene

    static void describe(Describe<AlphaHigh>& d);
    void Start() override;
    void Update() override;
    // At the ground and below (the run's last frame) the haze is as thick as near it.
    static float alphaAt(float height) { return height > 0 ? std::min(3000 / height, 0.9f) : 0.9f; }

private:
    Color* colour = nullptr;  // of its sprite or quad
};
