#include "scenery/StarParalax.h"

#include "hud/Tagged.h"
#include "scenery/Scroll.h"

void StarParalax::Start() { material = &ownMaterial(*this); }

void StarParalax::FixedUpdate() {
    const Vec2 v = absoluteVelocity(taggedComponent<Rigidbody2D>(*this, "Player", "Rigidbody2D"));
    xVelocity = v.x;
    yVelocity = v.y;
    offset = {xVelocity / 5000, -yVelocity / 5000};
    scroll(*material, offset, engine().time.fixedDeltaTime);
}
