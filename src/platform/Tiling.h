#pragma once
// A textured quad cut into one piece per repeat of its texture. Renderers clamp texture
// coordinates to the image, so a pattern that repeats is drawn as pieces that each map into
// the image once. Pure geometry, no SDL: positions in screen pixels (origin top-left, y down).

#include "platform/Math.h"

#include <vector>

struct TexturedVertex {
    Vec2 position;  // px
    Vec2 uv;        // 0..1 across the image, v from its top row
};

struct Tiling {
    Vec2 repeats{1, 1};  // how often the texture fits across the quad's width and height; not above 0 counts as 1
    Vec2 offset;         // shift of the texture, in repeats: u grows rightwards, v upwards (whole numbers change nothing)
};

// Appends two triangles per piece of the quad centred on `centre` (px), `size` (px) wide and
// high, turned by `rotationDeg` clockwise on screen. Pieces wholly outside the screen of
// `screen` px are left out, and at most `maxPieces` are made.
void appendTiledQuad(std::vector<TexturedVertex>& out, Vec2 centre, Vec2 size, float rotationDeg, const Tiling& tiling,
                     Vec2 screen, int maxPieces = 4096);
