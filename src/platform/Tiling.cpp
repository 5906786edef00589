/*
 * Turns one repeating textured quad into triangles. The scroll offset is reduced to its fraction,
 * each axis is cut where the texture starts over, and every pairing of a horizontal with a
 * vertical span becomes a piece, turned about the quad's centre and appended if it may touch the
 * screen.
 */
#include "platform/Tiling.h"

#include <cmath>

namespace {

// The whole-number part goes: a scroll that has run for an hour keeps its precision.
float fraction(float v) { return v - std::floor(v); }

struct Span {  // one piece along an axis
    float from, to;       // 0..1 along the quad
    float texFrom, texTo;  // 0..1 within one repeat
};

// Cuts start..start + repeats at whole numbers. With start 0.25 and repeats 1.5 the pieces are
// 0..0.5 of the quad showing 0.25..1 of the texture, then 0.5..1 showing 0..0.75.
template <class F> void forEachSpan(float start, float repeats, F fn) {
    const float end = start + repeats;
    for (float cell = std::floor(start); cell < end; cell += 1) {
        const float a = std::max(start, cell), b = std::min(end, cell + 1);
        if (b > a) fn(Span{(a - start) / repeats, (b - start) / repeats, a - cell, b - cell});
    }
}

}  // namespace

void appendTiledQuad(std::vector<TexturedVertex>& out, Vec2 centre, Vec2 size, float rotationDeg, const Tiling& tiling,
                     Vec2 screen, int maxPieces) {
    if (size.x <= 0 || size.y <= 0) return;
    const float rx = tiling.repeats.x > 0 ? tiling.repeats.x : 1;
    const float ry = tiling.repeats.y > 0 ? tiling.repeats.y : 1;
    const float c = std::cos(rotationDeg * kDegToRad), s = std::sin(rotationDeg * kDegToRad);
    // (0, 0) is the quad's bottom-left corner, (1, 1) its top-right one.
    auto at = [&](float qx, float qy) {
        // qy grows upwards but screen y grows downwards, hence the swapped subtraction.
        const Vec2 local{(qx - 0.5f) * size.x, (0.5f - qy) * size.y};
        return Vec2{centre.x + local.x * c - local.y * s, centre.y + local.x * s + local.y * c};
    };
    int pieces = 0;
    forEachSpan(fraction(tiling.offset.x), rx, [&](Span u) {
        forEachSpan(fraction(tiling.offset.y), ry, [&](Span v) {
            if (pieces >= maxPieces) return;
            // Spans measure v from the bottom and the image from its top row, so v is flipped.
            const TexturedVertex bl{at(u.from, v.from), {u.texFrom, 1 - v.texFrom}};
            const TexturedVertex br{at(u.to, v.from), {u.texTo, 1 - v.texFrom}};
            const TexturedVertex tr{at(u.to, v.to), {u.texTo, 1 - v.texTo}};
            const TexturedVertex tl{at(u.from, v.to), {u.texFrom, 1 - v.texTo}};
            const float minX = std::min({bl.position.x, br.position.x, tr.position.x, tl.position.x});
            const float maxX = std::max({bl.position.x, br.position.x, tr.position.x, tl.position.x});
            const float minY = std::min({bl.position.y, br.position.y, tr.position.y, tl.position.y});
            const float maxY = std::max({bl.position.y, br.position.y, tr.position.y, tl.position.y});
            // Tests the turned piece's bounding box. Pieces dropped here do not count towards
            // maxPieces.
            if (maxX < 0 || maxY < 0 || minX > screen.x || minY > screen.y) return;
            out.insert(out.end(), {bl, br, tr, bl, tr, tl});
            ++pieces;
        });
    });
}
