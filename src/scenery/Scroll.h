#pragma once
// What the scrolling backdrops and marker bands share: their material and the ball's speed.

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Describe.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"

#include <cmath>
#include <string>

// The material of the object's own textured quad, whose offset the backdrop scrolls.
inline Material& ownMaterial(const Component& who) {
    auto* quad = who.gameObject().getComponent<QuadRenderer>();
    if (!quad) throw ContentError("object \"" + who.gameObject().path() + "\": " + who.className() + " needs a QuadRenderer");
    return quad->material;
}

// Adds `offset` (texture repeats per second) times a step of `seconds`.
inline void scroll(Material& material, Vec2 offset, float seconds) { material.textureOffset += offset * seconds; }

// The absolute values of a body's velocity components: backdrops scroll the same way whichever
// way the ball goes.
inline Vec2 absoluteVelocity(const Rigidbody2D& rb) { return {std::fabs(rb.velocity.x), std::fabs(rb.velocity.y)}; }

// A divisor of a scroll speed set by the designer, checked once.
inline void checkDivisor(const Component& who, int multiplierOffset) {
    if (multiplierOffset == 0)
        throw ContentError("object \"" + who.gameObject().path() + "\": " + who.className() + ": multiplierOffset must not be 0");
}
