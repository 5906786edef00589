#pragma once
// The height gauge: a slider that follows the ball's height (its range is the scene's).

#include "platform/Component.h"
#include "platform/Describe.h"

class BallScript;
class Slider;

class Height final : public Component {
public:
    Slider* heightSlider = nullptr;  // own, found at creation
    BallScript* player = nullptr;    // the ball, tag "Player"

    static void describe(Describe<Height>&) {}
    void Awake() override;
    void Update() override;
};
