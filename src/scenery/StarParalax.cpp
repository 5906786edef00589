/*
 * Turns the ball's speed into a texture shift at every physics step; velocity (1000, -500) gives
 * (0.2, -0.1) repeats a second.
 */
#include "scenery/StarParalax.h"

#include "platform/Engine.h"
#include "scenery/Scroll.h"

void StarParalax::Start() { material = &ownMaterial(*this); }

void StarParalax::FixedUpdate() {
    const Vec2 v = absoluteVelocity(engine().require<Rigidbody2D>("Player"));
    xVelocity = v.x;
    yVelocity = v.y;
    offset = {xVelocity / 5000, -yVelocity / 5000};
    scroll(*material, offset, engine().time.fixedDeltaTime);
}
