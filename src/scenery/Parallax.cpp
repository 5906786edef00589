/*
 * Physics steps place the band and scroll its pattern, while the per-frame Update watches for the
 * ball's arrival and ends the object. Start must run first, since both use the ball it finds.
 */
#include "scenery/Parallax.h"

#include "platform/Engine.h"
#include "scenery/Scroll.h"

void Parallax::describe(Describe<Parallax>& d) {
    d.field("distance", &Parallax::distance)
        .field("multiplierOffset", &Parallax::multiplierOffset)
        .field("particle", &Parallax::particle);
}

void Parallax::Start() {
    // Checked first because every physics step divides by it.
    checkDivisor(*this, multiplierOffset);
    material = &ownMaterial(*this);
    player = &engine().requireObject("Player");
    rb = &engine().require<Rigidbody2D>("Player");
}

void Parallax::FixedUpdate() {
    const Vec3 ball = player->transform().position();
    transform().setPosition(Vec3{static_cast<float>(distance), ball.y, ball.z - 2});
    const Vec2 v = absoluteVelocity(*rb);
    xVelocity = v.x;
    yVelocity = v.y;
    // Only the vertical speed counts: a fall at 600 with a multiplier of 3000 scrolls 0.2 repeats
    // a second.
    offset = {0, yVelocity / static_cast<float>(multiplierOffset)};
    scroll(*material, offset, engine().time.fixedDeltaTime);
}

void Parallax::Update() {
    if (player->transform().position().x < static_cast<float>(distance)) return;
    // The effect is optional; without a template the band just disappears.
    if (particle) engine().instantiate(*particle, transform().position());
    engine().destroy(gameObject());
}
