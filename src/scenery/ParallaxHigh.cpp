/*
 * Start checks the divisor and caches the material and the ball; each physics step then moves the
 * band to the ball's x and scrolls it.
 */
#include "scenery/ParallaxHigh.h"

#include "platform/Engine.h"
#include "scenery/Scroll.h"

void ParallaxHigh::describe(Describe<ParallaxHigh>& d) {
    d.field("distance", &ParallaxHigh::distance).field("multiplierOffset", &ParallaxHigh::multiplierOffset);
}

void ParallaxHigh::Start() {
    checkDivisor(*this, multiplierOffset);
    material = &ownMaterial(*this);
    player = &engine().requireObject("Player");
    rb = &engine().require<Rigidbody2D>("Player");
}

void ParallaxHigh::FixedUpdate() {
    const Vec3 ball = player->transform().position();
    transform().setPosition(Vec3{ball.x, static_cast<float>(distance), ball.z - 2});
    const Vec2 v = absoluteVelocity(*rb);
    xVelocity = v.x;
    yVelocity = v.y;
    // The added 0.05 keeps the pattern drifting when the ball has no horizontal speed. At speed
    // 1000 with a multiplier of 5000 the rate is 0.2 + 0.05 = 0.25.
    offset = {xVelocity / static_cast<float>(multiplierOffset) + 0.05f, 0};
    scroll(*material, offset, engine().time.fixedDeltaTime);
}
