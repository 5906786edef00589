/*
 * Start caches the material and the ball's body, and each physics step turns the body's speed into
 * a texture shift.
 */
#include "scenery/Background.h"

#include "platform/Engine.h"
#include "scenery/Scroll.h"

void Background::Start() {
    material = &ownMaterial(*this);
    player = &engine().requireObject("Player");
    rb = &engine().require<Rigidbody2D>("Player");
}

void Background::FixedUpdate() {
    const Vec2 v = absoluteVelocity(*rb);
    xVelocity = v.x;
    yVelocity = v.y;
    // Velocity (1100, -550) becomes (0.2, -0.1) repeats a second.
    offset = {xVelocity / 5500, -yVelocity / 5500};
    scroll(*material, offset, engine().time.fixedDeltaTime);
}
