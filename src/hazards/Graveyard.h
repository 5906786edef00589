#pragma once
// The graveyard along the ground: its texture scrolls with the ball's horizontal velocity, one
// texture width per second at 4500 units a second, backwards when the ball goes left.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

struct Material;
class Rigidbody2D;

class Graveyard final : public Component {
public:
    static constexpr float kUnitsPerWidth = 4500;  // ball speed (units/s) that scrolls one texture width a second

    Material* material = nullptr;  // of its own textured quad, found at creation
    float xVelocity = 0;           // the ball's horizontal velocity this frame
    Vec2 offset;                   // texture widths per second
    GameObject* player = nullptr;  // the object tagged "Player", found at creation

    static void describe(Describe<Graveyard>& d);
    void Start() override;
    void Update() override;

private:
    Rigidbody2D* rb = nullptr;  // the ball's
};
