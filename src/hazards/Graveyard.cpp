/*
 * Turns the ball's horizontal velocity into a texture offset rate each frame and scrolls by it: at
 * 2250 units a second the rate is 0.5.
 */
#include "hazards/Graveyard.h"

#include "platform/Engine.h"
#include "scenery/Scroll.h"

void Graveyard::describe(Describe<Graveyard>& d) {
    d.field("xVelocity", &Graveyard::xVelocity).field("offset", &Graveyard::offset);
}

void Graveyard::Start() {
    material = &ownMaterial(*this);
    player = &engine().requireObject("Player");
    rb = &engine().require<Rigidbody2D>("Player");
}

void Graveyard::Update() {
    xVelocity = rb->velocity.x;
    offset = {xVelocity / kUnitsPerWidth, 0};
    scroll(*material, offset, engine().time.deltaTime);
}
