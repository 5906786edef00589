#pragma once
// The colour of a sky overlay: its sprite's, or the material colour of its quad (an overlay that
// covers the whole view whatever the zoom).

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"

inline Color& overlayColour(const Component& who) {
    if (auto* sprite = who.gameObject().getComponent<SpriteRenderer>()) return sprite->color;
    if (auto* quad = who.gameObject().getComponent<QuadRenderer>()) return quad->material.color;
    throw ContentError("object \"" + who.gameObject().path() + "\": " + who.className() +
                       " needs a SpriteRenderer or a QuadRenderer");
}
