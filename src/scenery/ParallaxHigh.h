#pragma once
// A height marker: a level band at y = distance that rides along with the ball, its pattern
// running with the ball's horizontal speed. It stays for the whole run.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Graphics.h"

class Rigidbody2D;

class ParallaxHigh final : public Component {
public:
    int distance = 0;          // world y of the band
    int multiplierOffset = 1;  // divides the scroll speed; never 0
    Material* material = nullptr;
    GameObject* player = nullptr;
    float xVelocity = 0, yVelocity = 0;
    Vec2 offset;

    static void describe(Describe<ParallaxHigh>& d);
    void Start() override;
    void FixedUpdate() override;

private:
    Rigidbody2D* rb = nullptr;
};
