#include "scenery/Background.h"

#include "hud/Tagged.h"
#include "scenery/Scroll.h"

void Background::Start() {
    material = &ownMaterial(*this);
    player = &taggedObject(*this, "Player");
    rb = &taggedComponent<Rigidbody2D>(*this, "Player", "Rigidbody2D");
}

void Background::FixedUpdate() {
    const Vec2 v = absoluteVelocity(*rb);
    xVelocity = v.x;
    yVelocity = v.y;
    offset = {xVelocity / 5500, -yVelocity / 5500};
    scroll(*material, offset, engine().time.fixedDeltaTime);
}
