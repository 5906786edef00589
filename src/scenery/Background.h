#pragma once
// The run's far backdrop: its pattern scrolls with the ball's speed, 1/5500 of it.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Graphics.h"

class Rigidbody2D;

class Background final : public Component {
public:
    Material* material = nullptr;  // of its own quad, found at creation
    GameObject* player = nullptr;  // tag "Player"
    float xVelocity = 0, yVelocity = 0;
    Vec2 offset;  // texture repeats per second

    static void describe(Describe<Background>&) {}
    void Start() override;
    void FixedUpdate() override;

private:
    Rigidbody2D* rb = nullptr;
};
