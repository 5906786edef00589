#pragma once
// A faint tint over the sky that changes colour every 100000 units of distance, from 100000 on.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

#include <optional>

class BallScript;

class AlphaBack final : public Component {
public:
    BallScript* player = nullptr;  // the ball, set on the scene

    static void describe(Describe<AlphaBack>& d);
    void Start() override;
    void Update() override;
    // The tint of the band strictly holding x; none outside every band (and on its edges).
    static std::optional<Color> bandColour(float x);

private:
    Color* colour = nullptr;  // of its sprite or quad
};
