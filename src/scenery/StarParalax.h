#pragma once
// The starfield behind the sky: scrolls with the ball's speed, 1/5000 of it; the ball is
// looked up at every step.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Graphics.h"

class StarParalax final : public Component {
public:
    Material* material = nullptr;  // of its own quad, found at creation
    float xVelocity = 0, yVelocity = 0;
    Vec2 offset;  // texture repeats per second

    static void describe(Describe<StarParalax>&) {}
    void Start() override;
    void FixedUpdate() override;
};
