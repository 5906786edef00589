#pragma once
// A distance marker: an upright band at x = distance that rides along with the ball's height,
// its pattern running with the ball's vertical speed. When the ball reaches it, it bursts
// into its particle effect and goes.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Graphics.h"

class Rigidbody2D;
struct Template;

class Parallax final : public Component {
public:
    int distance = 0;           // world x of the band
    int multiplierOffset = 1;   // divides the scroll speed; never 0
    const Template* particle = nullptr;  // cloned where the band stood when the ball passes
    Material* material = nullptr;
    GameObject* player = nullptr;
    float xVelocity = 0, yVelocity = 0;
    Vec2 offset;

    static void describe(Describe<Parallax>& d);
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    Rigidbody2D* rb = nullptr;
};
