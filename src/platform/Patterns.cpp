// Every pattern is built on a torus: distances wrap around the image's edges, so its left
// edge continues its right one and its top continues its bottom.

#include "platform/Patterns.h"

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// A square image that starts fully transparent. The patterns draw through blend, which wraps
// coordinates, so a shape may run over an edge and come out on the opposite side.
struct Canvas {
    PixelImage image;
    explicit Canvas(int size) {
        image.width = image.height = size;
        image.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
    }
    int size() const { return image.width; }
    // White with this opacity, over what is there.
    void blend(int x, int y, float alpha) {
        const int n = size();
        // % keeps the sign of a negative number, hence the second step: -3 in a 256 image gives
        // -3, then 253.
        x = ((x % n) + n) % n;
        y = ((y % n) + n) % n;
        std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * n + x) * 4];
        const float old = p[3] / 255.0f;
        // The colour is white throughout, so only opacity has to be combined: 0.5 over 0.5 gives
        // 0.75. Overlapping shapes get denser but never pass 1.
        const float out = alpha + old * (1 - alpha);
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<std::uint8_t>(std::lround(clamp01(out) * 255));
    }
    // A soft round spot: opaque `peak` in the middle, fading to nothing at `radius`.
    void spot(float cx, float cy, float radius, float peak) {
        const int r = static_cast<int>(std::ceil(radius));
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy)) / radius;
                // The centre is cut to a whole pixel. The loops cover a square, so d < 1 keeps out
                // its corners, where the alpha would be negative. Halfway out, 1 - d * d still
                // leaves 75% of the peak.
                if (d < 1) blend(static_cast<int>(cx) + dx, static_cast<int>(cy) + dy, peak * (1 - d * d));
            }
    }
};

// Each cloud is seven overlapping spots, scattered up to 0.8 w sideways but only 0.15 w up or
// down, which makes it wide and flat. The constant seed repeats the same sky on each call.
PixelImage clouds() {
    Canvas c(256);
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> u(0, 1);
    for (int cloud = 0; cloud < 5; ++cloud) {
        const float x = u(gen) * 256, y = u(gen) * 256, w = 40 + u(gen) * 40;
        for (int puff = 0; puff < 7; ++puff)
            c.spot(x + (u(gen) - 0.5f) * w * 1.6f, y + (u(gen) - 0.5f) * w * 0.3f, w * (0.35f + u(gen) * 0.3f), 0.55f);
    }
    return c.image;
}

PixelImage stars() {
    Canvas c(256);
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(0, 1);
    for (int i = 0; i < 90; ++i) {
        const float x = u(gen) * 256, y = u(gen) * 256, bright = 0.35f + u(gen) * 0.65f;
        // Brighter stars are also larger: the radius runs from about 2 pixels to 3.
        c.spot(x, y, 1.5f + bright * 1.5f, bright);
        // About one star in nine passes this and gets a cross of two 13-pixel lines, fading from
        // 0.6 at the centre to about 0.09 at the tips.
        if (bright > 0.93f)
            for (int k = -6; k <= 6; ++k) {
                const float a = 0.6f * (1 - std::abs(k) / 7.0f);
                c.blend(static_cast<int>(x) + k, static_cast<int>(y), a);
                c.blend(static_cast<int>(x), static_cast<int>(y) + k, a);
            }
    }
    return c.image;
}

// Bands of 16 pixels repeat every 32 along x and y. The size must stay a multiple of 32, or the
// bands would break at the seams.
PixelImage stripes() {
    Canvas c(64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (((x + y) / 16) % 2 == 0) c.blend(x, y, 0.9f);
    return c.image;
}

// Two by two squares of 32 pixels, the smallest board that repeats. Each pixel is blended once
// onto nothing, so it keeps exactly the opacity given.
PixelImage checker() {
    Canvas c(64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) c.blend(x, y, ((x / 32) + (y / 32)) % 2 == 0 ? 1.0f : 0.25f);
    return c.image;
}

// The 40 filled columns leave a gap of 24 before the next repeat, and the 12 rows have 26 empty
// ones on either side.
PixelImage dashes() {
    Canvas c(64);
    for (int y = 26; y < 38; ++y)
        for (int x = 0; x < 40; ++x) c.blend(x, y, 0.95f);
    return c.image;
}

PixelImage snow() {
    Canvas c(128);
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> u(0, 1);
    for (int i = 0; i < 14; ++i) c.spot(u(gen) * 128, u(gen) * 128, 2 + u(gen) * 2.5f, 0.8f);
    return c.image;
}

// Headstones and crosses standing on the bottom row, in a low mist; the upper part is empty.
PixelImage graves() {
    Canvas c(256);
    std::mt19937 gen(13);
    std::uniform_real_distribution<float> u(0, 1);
    const int ground = 255;
    for (int k = 0; k < 7; ++k) {
        // The graves stand about 36 pixels apart, moved right by 0 to 13. The first can reach past
        // x = 0, and that part then shows at the right edge.
        const int cx = k * 256 / 7 + static_cast<int>(u(gen) * 14);
        const int h = 26 + static_cast<int>(u(gen) * 30);
        // True for k = 1 and 4, so two of the seven are crosses.
        if (k % 3 == 1) {  // a cross
            for (int y = ground - h; y <= ground; ++y)
                for (int x = cx - 3; x <= cx + 3; ++x) c.blend(x, y, 0.95f);
            // The arms are 7 rows thick and 23 pixels wide, starting 7 rows below the top.
            for (int y = ground - h + 7; y <= ground - h + 13; ++y)
                for (int x = cx - 11; x <= cx + 11; ++x) c.blend(x, y, 0.95f);
            continue;
        }
        // A headstone: a slab with a round top.
        const int half = 10 + static_cast<int>(u(gen) * 6);
        const int top = ground - h;
        for (int y = top; y <= ground; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                const float dy = static_cast<float>(top + half - y), dx = static_cast<float>(x - cx);
                // Above row top + half, only pixels within a circle of radius half are kept. On
                // the topmost row dy equals half, so just the middle pixel is left; below the
                // circle's centre the slab has its full width.
                if (y < top + half && dx * dx + dy * dy > static_cast<float>(half * half)) continue;
                c.blend(x, y, 0.95f);
            }
    }
    // Rises from 0 forty rows up to 0.3 on the bottom row. Drawn last, it lies over the stones
    // too, but they are nearly opaque, so it shows mainly between them.
    for (int y = ground - 40; y <= ground; ++y) {
        const float a = 0.3f * static_cast<float>(y - (ground - 40)) / 40.0f;
        for (int x = 0; x < 256; ++x) c.blend(x, y, a);
    }
    return c.image;
}

}  // namespace

// Nothing is kept between calls: each one draws the image afresh. A new pattern needs a line here
// and its name in the error text.
PixelImage makePattern(std::string_view name) {
    if (name == "clouds") return clouds();
    if (name == "stars") return stars();
    if (name == "stripes") return stripes();
    if (name == "checker") return checker();
    if (name == "dashes") return dashes();
    if (name == "snow") return snow();
    if (name == "graves") return graves();
    throw std::invalid_argument("unknown pattern \"" + std::string(name) +
                                "\" (clouds, stars, stripes, checker, dashes, snow, graves)");
}
