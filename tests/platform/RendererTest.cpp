/*
 * Checks shape and polyline geometry on plain triangle lists, then draws with a real renderer and
 * inspects the pixels. The geometry half turns a shape or a path into triangles, three points
 * apiece, and judges them by summed area, bounding box and point cover, so it needs no window. The
 * window half skips itself when DISPLAY is unset; otherwise it draws between beginFrame and
 * endFrame and reads the pixels back before endFrame. Further tests there watch counters for
 * cached texts and opened fonts, compare GL set up through EGL and GLX, and time frames under
 * vsync.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "platform/Shapes.h"

namespace {

constexpr float kPi = 3.14159265358979f;

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Half the cross product of two edges is a triangle's area; taking the absolute value makes
// winding irrelevant. Overlapping triangles are counted twice, so a sum that matches the exact
// area of the outline also shows that the triangles don't overlap.
float area(const std::vector<Vec2>& tris) {
    float sum = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) sum += std::abs(cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i])) / 2;
    return sum;
}

// A point is inside a triangle when its three edge cross products don't have mixed signs. That
// accepts both windings, and a zero agrees with either sign, so a point on an edge counts as
// covered.
bool covers(const std::vector<Vec2>& tris, Vec2 p) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        float d1 = cross(tris[i + 1] - tris[i], p - tris[i]);
        float d2 = cross(tris[i + 2] - tris[i + 1], p - tris[i + 1]);
        float d3 = cross(tris[i] - tris[i + 2], p - tris[i + 2]);
        bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
        bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(hasNeg && hasPos)) return true;
    }
    return false;
}

// Starts inside out, so the first point replaces both corners. With no points it stays inverted:
// min is above max.
struct Bounds {
    Vec2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
};

Bounds boundsOf(const std::vector<Vec2>& points) {
    Bounds b;
    for (Vec2 p : points) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

// The default centre (400, 300) is what the expected coordinates below are measured from.
std::vector<Vec2> shape(ShapeKind kind, Vec2 size, float rotationDeg, float param, Vec2 centre = {400, 300}) {
    std::vector<Vec2> out;
    appendShapeTriangles(out, kind, centre, size, rotationDeg, param);
    return out;
}

std::vector<Vec2> polyline(const std::vector<Vec2>& points, float width) {
    std::vector<Vec2> out;
    appendPolylineTriangles(out, points, width);
    return out;
}

bool allFinite(const std::vector<Vec2>& points) {
    return std::all_of(points.begin(), points.end(), [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

const ShapeKind kAllKinds[] = {ShapeKind::circle, ShapeKind::ring,  ShapeKind::roundedBox,
                               ShapeKind::box,    ShapeKind::star,  ShapeKind::cloud,
                               ShapeKind::triangle, ShapeKind::capsule, ShapeKind::diamond};

}  // namespace

TEST(Shapes, areaAndBoxOfEachShape) {
    struct Case {
        const char* what;
        ShapeKind kind;
        Vec2 size;
        float param;
        float area;
    } cases[] = {
        {"circle", ShapeKind::circle, {200, 200}, 0, kPi * 100 * 100},
        {"ellipse", ShapeKind::circle, {200, 100}, 0, kPi * 100 * 50},
        {"ring a quarter thick", ShapeKind::ring, {200, 200}, 0.25f, kPi * (100 * 100 - 75 * 75)},
        {"ring as thick as a disc", ShapeKind::ring, {200, 200}, 1, kPi * 100 * 100},
        {"rounded box", ShapeKind::roundedBox, {200, 100}, 0.5f, 200 * 100 - (4 - kPi) * 25 * 25},
        {"rounded box without rounding", ShapeKind::roundedBox, {200, 100}, 0, 200 * 100},
        {"full box", ShapeKind::box, {200, 100}, 1, 200 * 100},
        {"overfull box", ShapeKind::box, {200, 100}, 1.5f, 200 * 100},
        {"five-point star", ShapeKind::star, {200, 200}, 5, 5 * 100 * 100 * kStarInnerRatio * std::sin(kPi / 5)},
        {"star with too few points", ShapeKind::star, {200, 200}, 0.25f, 5 * 100 * 100 * kStarInnerRatio * std::sin(kPi / 5)},
        {"triangle", ShapeKind::triangle, {200, 100}, 0, 200 * 100 / 2},
        {"capsule", ShapeKind::capsule, {300, 100}, 0, 200 * 100 + kPi * 50 * 50},
        {"standing capsule", ShapeKind::capsule, {100, 300}, 0, 200 * 100 + kPi * 50 * 50},
        {"diamond", ShapeKind::diamond, {200, 100}, 0, 200 * 100 / 2},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> tris = shape(c.kind, c.size, 0, c.param);
        ASSERT_EQ(tris.size() % 3, 0u) << c.what;
        // One percent leaves room for round outlines made of straight edges, whose area falls
        // slightly short of the true curve.
        EXPECT_NEAR(area(tris), c.area, c.area * 0.01f) << c.what;
        Bounds b = boundsOf(tris);
        // These are one-sided limits: a shape may stay inside its box but not leave it. They also
        // catch a box filled beyond 1, which must be clamped to its full width.
        EXPECT_GE(b.min.x, 400 - c.size.x / 2 - 0.01f) << c.what;
        EXPECT_LE(b.max.x, 400 + c.size.x / 2 + 0.01f) << c.what;
        EXPECT_GE(b.min.y, 300 - c.size.y / 2 - 0.01f) << c.what;
        EXPECT_LE(b.max.y, 300 + c.size.y / 2 + 0.01f) << c.what;
    }
}

TEST(Shapes, cloudFillsItsBoxWithoutOverlaps) {
    std::vector<Vec2> tris = shape(ShapeKind::cloud, {300, 150}, 0, 0);
    Bounds b = boundsOf(tris);
    // A 300 by 150 box around (400, 300) runs from 250 to 550 across and from 225 to 375 down. The
    // lobes must come within a few pixels of those sides.
    EXPECT_NEAR(b.min.x, 250, 3);
    EXPECT_NEAR(b.max.x, 550, 3);
    EXPECT_NEAR(b.min.y, 225, 2);
    EXPECT_NEAR(b.max.y, 375, 2);
    // One outline, so it covers well over half its box but leaves the corners free.
    EXPECT_GT(area(tris), 0.6f * 300 * 150);
    EXPECT_LT(area(tris), 0.9f * 300 * 150);
    EXPECT_FALSE(covers(tris, {252, 227}));
    EXPECT_TRUE(covers(tris, {400, 300}));
}

// With outer radius 100 and thickness 0.25 the band lies between 75 and 100 from the centre, so 70
// falls in the hole and 85 on the band. Thickness 0 must give no triangles at all, not flat ones.
TEST(Shapes, ringLeavesItsMiddleOpen) {
    std::vector<Vec2> ring = shape(ShapeKind::ring, {200, 200}, 0, 0.25f);
    EXPECT_FALSE(covers(ring, {400, 300}));
    EXPECT_FALSE(covers(ring, {400 + 70, 300}));
    EXPECT_TRUE(covers(ring, {400 + 85, 300}));
    EXPECT_TRUE(covers(ring, {400, 300 - 85}));
    EXPECT_TRUE(covers(shape(ShapeKind::circle, {200, 200}, 0, 0), {400, 300}));
    EXPECT_TRUE(shape(ShapeKind::ring, {200, 200}, 0, 0).empty());
}

// Here param is the filled fraction. At 0.5 the box from x = 300 to 500 is filled up to 400, so
// 350 is covered and 450 is not. Zero and negative fractions give an empty list.
TEST(Shapes, boxFillsFromItsLeftSide) {
    EXPECT_TRUE(shape(ShapeKind::box, {200, 100}, 0, 0).empty());
    EXPECT_TRUE(shape(ShapeKind::box, {200, 100}, 0, -0.5f).empty());

    std::vector<Vec2> half = shape(ShapeKind::box, {200, 100}, 0, 0.5f);
    EXPECT_NEAR(area(half), 200 * 100 / 2, 1);
    EXPECT_TRUE(covers(half, {400 - 50, 300}));
    EXPECT_FALSE(covers(half, {400 + 50, 300}));
}

TEST(Shapes, rotationTurnsClockwiseOnScreenAndKeepsArea) {
    for (ShapeKind kind : kAllKinds) {
        float param = defaultShapeParam(kind);
        float still = area(shape(kind, {120, 80}, 0, param));
        // The allowance is relative to the unrotated area and far tighter than the one against
        // exact formulas, because rotation moves the same vertices and only float rounding may
        // differ.
        EXPECT_NEAR(area(shape(kind, {120, 80}, 37, param)), still, still * 1e-4f) << static_cast<int>(kind);
    }
    // A long bar stood on end.
    Bounds upright = boundsOf(shape(ShapeKind::box, {40, 10}, 90, 1));
    // The 40 by 10 bar must swap its extents exactly; rotating the box but keeping its old width
    // and height would fail here.
    EXPECT_NEAR(upright.max.x - upright.min.x, 10, 1e-3f);
    EXPECT_NEAR(upright.max.y - upright.min.y, 40, 1e-3f);
    // The apex points up at rest and to the right after a quarter turn.
    Bounds turned = boundsOf(shape(ShapeKind::triangle, {40, 20}, 90, 0));
    // Relies on the apex being the first vertex appended, so a change of vertex order in the
    // triangle breaks this check. At rest the apex is at (400, 290), since y grows downwards; a
    // clockwise quarter turn takes it to (410, 300).
    std::vector<Vec2> apex = shape(ShapeKind::triangle, {40, 20}, 90, 0);
    EXPECT_NEAR(turned.max.x, 400 + 10, 1e-3f);
    EXPECT_NEAR(apex[0].x, 400 + 10, 1e-3f);
    EXPECT_NEAR(apex[0].y, 300, 1e-3f);
}

// One side that is zero or negative is enough to give an empty list, whatever the other side is.
TEST(Shapes, emptySizeDrawsNothing) {
    for (ShapeKind kind : kAllKinds) {
        EXPECT_TRUE(shape(kind, {0, 50}, 0, defaultShapeParam(kind)).empty()) << static_cast<int>(kind);
        EXPECT_TRUE(shape(kind, {50, -1}, 0, defaultShapeParam(kind)).empty()) << static_cast<int>(kind);
    }
}

TEST(Shapes, namesOfContentFiles) {
    struct Case {
        const char* name;
        ShapeKind kind;
    } cases[] = {
        {"circle", ShapeKind::circle}, {"ring", ShapeKind::ring},         {"roundedBox", ShapeKind::roundedBox},
        {"box", ShapeKind::box},       {"star", ShapeKind::star},         {"cloud", ShapeKind::cloud},
        {"triangle", ShapeKind::triangle}, {"capsule", ShapeKind::capsule}, {"diamond", ShapeKind::diamond},
    };
    for (auto [name, kind] : cases) EXPECT_EQ(shapeKindFromName(name), kind) << name;

    // Matching is exact, including case, so near misses are refused and not mapped to the closest
    // kind.
    for (const char* wrong : {"Circle", "roundedbox", "cirlce", ""}) {
        try {
            shapeKindFromName(wrong);
            ADD_FAILURE() << "accepted \"" << wrong << "\"";
        } catch (const std::invalid_argument& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("\"" + std::string(wrong) + "\""), std::string::npos) << message;
            // The message must also list the accepted names. The search is case-sensitive, so the
            // echoed wrong name "roundedbox" cannot satisfy it.
            EXPECT_NE(message.find("roundedBox"), std::string::npos) << message;
        }
    }
}

TEST(Polyline, straightSegmentIsWidthTimesLength) {
    // The offsets 120 and 50 give length 130, and (70, 45) is the midpoint. The point 10 px above
    // it lies 10 * 120 / 130, about 9.2 px, from the line, well beyond the half width of 4.
    std::vector<Vec2> tris = polyline({{10, 20}, {130, 70}}, 8);  // 130 px long
    EXPECT_NEAR(area(tris), 8 * 130, 0.1f);
    EXPECT_TRUE(covers(tris, {70, 45}));
    EXPECT_FALSE(covers(tris, {70, 45 - 10}));
}

TEST(Polyline, rightAngleJoinsWithoutGapOrOverlap) {
    // The mitred corner is exactly the union of the two bands.
    std::vector<Vec2> tris = polyline({{0, 0}, {100, 0}, {100, 100}}, 10);
    // The first band with its corner is 105 by 10 and the rest of the second is 10 by 95: 1050 +
    // 950 = 2000. A gap at the joint would lower the sum and doubled triangles would raise it.
    EXPECT_NEAR(area(tris), 10 * 200, 0.1f);
    EXPECT_TRUE(covers(tris, {104, -4}));  // outer corner
    EXPECT_TRUE(covers(tris, {100, 0}));
}

// A repeated point makes a segment of zero length, which has no direction; dividing by that length
// would put NaN into the vertices. Repeats at the start, in the middle and at the end must all
// leave the area as it was.
TEST(Polyline, repeatedPointsAreSkipped) {
    std::vector<Vec2> clean = polyline({{0, 0}, {100, 0}, {100, 100}}, 10);
    std::vector<Vec2> repeated = polyline({{0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 0}, {100, 100}, {100, 100}}, 10);
    EXPECT_TRUE(allFinite(repeated));
    EXPECT_NEAR(area(repeated), area(clean), 0.1f);
}

TEST(Polyline, fewerThanTwoDistinctPointsDrawNothing) {
    EXPECT_TRUE(polyline({}, 10).empty());
    EXPECT_TRUE(polyline({{5, 5}}, 10).empty());
    EXPECT_TRUE(polyline({{5, 5}, {5, 5}, {5, 5}}, 10).empty());
    // A line of zero width is also nothing to draw, even with two distinct points.
    EXPECT_TRUE(polyline({{0, 0}, {50, 0}}, 0).empty());
}

TEST(Polyline, sharpTurnsStayCloseToTheLine) {
    // A hairpin and a full reversal would make endless mitres; bevels keep them near the points.
    struct Case {
        const char* what;
        std::vector<Vec2> points;
    } cases[] = {
        {"hairpin", {{0, 0}, {200, 0}, {0, 10}}},
        {"reversal", {{0, 0}, {200, 0}, {50, 0}}},
        {"zigzag", {{0, 0}, {30, 1}, {0, 2}, {30, 3}, {0, 4}}},
    };
    // Half the width is 6. In the hairpin the two segments meet at about 2.9 degrees, so a full
    // mitre would reach 6 / sin(1.43 degrees), roughly 240 px, past the joint; the reversal has no
    // finite mitre at all.
    const float width = 12;
    for (const Case& c : cases) {
        std::vector<Vec2> tris = polyline(c.points, width);
        ASSERT_FALSE(tris.empty()) << c.what;
        EXPECT_TRUE(allFinite(tris)) << c.what;
        for (Vec2 v : tris) {
            float nearest = std::numeric_limits<float>::max();
            // Distance is taken to the input points and not to the segments, which works because
            // the vertices sit at ends and joints. The limit of one full width still permits
            // moderate mitres of up to twice the half width.
            for (Vec2 p : c.points) nearest = std::min(nearest, distance(v, p));
            EXPECT_LE(nearest, width + 1e-3f) << c.what << " at " << v.x << ", " << v.y;
        }
    }
}

// The outer side of the joint changes with the direction of the turn, so a bevel placed on one
// fixed side would pass one case and leave a hole in the other.
TEST(Polyline, bevelClosesTheOuterSideOfASharpTurn) {
    // Turning back by about 150 degrees, both ways; the notch outside the joint must be filled.
    struct Case {
        std::vector<Vec2> points;
        Vec2 notch;  // just past the joint, outside both segments' quads
    } cases[] = {
        {{{0, 0}, {100, 0}, {0, 60}}, {101, -0.5f}},
        {{{0, 0}, {100, 0}, {0, -60}}, {101, 0.5f}},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> tris = polyline(c.points, 12);
        // The notch is 1 px past the end of the first segment and also behind the start of the
        // second, so neither quad reaches it and the bevel triangle has to.
        EXPECT_TRUE(covers(tris, c.notch)) << c.points[2].y;
        // A mitre here would stick out about 22 px and cover (107, 0); a bevel ends within the
        // half width of 6.
        EXPECT_FALSE(covers(tris, {107, 0})) << c.points[2].y;  // no mitre spike
    }
}

// Opens a real window; run under xvfb-run on machines without a screen.
class RendererWindow : public ::testing::Test {
protected:
    // A skip raised here keeps the test body from running, so the bodies can use renderer without
    // checking it for null.
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY; run the tests under xvfb-run -a";
        RendererSettings settings;
        settings.title = "Inkroll renderer test";
        settings.width = 400;
        settings.height = 300;
        settings.vsync = false;
        // The cache test expects exactly this count once the cache is full; change both together.
        settings.textCacheCapacity = 16;
        renderer = std::make_unique<Renderer>(settings);
        // Asked of the renderer and not copied from the settings, because the output in pixels can
        // differ from the requested window size.
        size = renderer->outputSize();
    }

    std::unique_ptr<Renderer> renderer;
    Vec2 size;
};

namespace {

// Alpha is not compared. A difference of 0.02 is about five steps of an 8-bit channel, enough for
// rounding in blending and conversion.
bool near(Color got, Color want) {
    return std::abs(got.r - want.r) < 0.02f && std::abs(got.g - want.g) < 0.02f && std::abs(got.b - want.b) < 0.02f;
}

const Color kBlack{0, 0, 0, 1};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

}  // namespace

TEST_F(RendererWindow, drawsShapesAndPolylinesAndSavesThem) {
    Vec2 centre = size / 2;
    renderer->beginFrame(kBlack);
    // Diameter 100 gives radius 50, so the samples below at 40 and 60 px from the centre fall on
    // either side of the edge.
    renderer->fillShape(ShapeKind::circle, centre, {100, 100}, 0, kRed, 0);
    // The middle point is repeated on purpose: the line must survive it in the renderer as well.
    // It covers rows 27 to 33, clear of the circle.
    renderer->polyline({{0, 30}, {size.x / 2, 30}, {size.x / 2, 30}, {size.x, 30}}, 6, kBlue);

    // Read before endFrame, since the contents of a back buffer are not something to rely on once
    // it has been presented. The screenshot below keeps to the same order.
    PixelImage frame = renderer->readPixels();
    ASSERT_EQ(frame.width, static_cast<int>(size.x));
    ASSERT_EQ(frame.height, static_cast<int>(size.y));
    int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    EXPECT_TRUE(near(frame.at(cx, cy), kRed));
    EXPECT_TRUE(near(frame.at(cx + 40, cy), kRed));
    EXPECT_TRUE(near(frame.at(cx + 60, cy), kBlack));
    EXPECT_TRUE(near(frame.at(0, 0), kBlack));
    EXPECT_TRUE(near(frame.at(frame.width - 1, frame.height - 1), kBlack));
    EXPECT_TRUE(near(frame.at(20, 30), kBlue));

    std::string path = ::testing::TempDir() + "inkroll_renderer_test.png";
    // A file left by an earlier run would otherwise satisfy the existence check without anything
    // being saved.
    std::filesystem::remove(path);
    renderer->saveScreenshot(path);
    renderer->endFrame();

    ASSERT_TRUE(std::filesystem::exists(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 means the bytes R, G, B, A in memory order on both endiannesses, which lets the pixel
    // be checked byte by byte.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, frame.width);
    EXPECT_EQ(rgba->h, frame.height);
    // Rows are stepped by pitch, not by width * 4, because a surface may pad its rows.
    auto* centrePixel = static_cast<const std::uint8_t*>(rgba->pixels) + cy * rgba->pitch + cx * 4;
    EXPECT_EQ(centrePixel[0], 255);
    EXPECT_EQ(centrePixel[1], 0);
    EXPECT_EQ(centrePixel[3], 255);
    SDL_FreeSurface(rgba);
}

TEST_F(RendererWindow, textSitsOnItsAnchorAboveEarlierShapes) {
    const Color green{0, 1, 0, 1};
    const Vec2 anchor{200, 150};
    for (TextAlign align : {TextAlign::left, TextAlign::centre, TextAlign::right}) {
        renderer->beginFrame(kBlack);
        // Drawn before the text and wide enough to lie behind it, so text that ended up beneath
        // earlier shapes would show no green.
        renderer->fillShape(ShapeKind::box, anchor, {300, 60}, 0, kBlue, 1);
        renderer->text("Wide", anchor, 24, green, align, align == TextAlign::centre);
        PixelImage frame = renderer->readPixels();
        renderer->endFrame();

        // An inverted box again: if no pixel matches, maxX stays -1 and the assertion below
        // reports missing text instead of comparing nonsense.
        int minX = frame.width, maxX = -1, minY = frame.height, maxY = -1;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                Color c = frame.at(x, y);
                // The blue box has no green and the background is black, so the threshold picks
                // out glyph pixels and leaves the faintest antialiased edges aside.
                if (c.g > 0.5f && c.r < 0.1f) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
            }
        }
        int a = static_cast<int>(align);
        ASSERT_GE(maxX, 0) << "no text drawn, align " << a;
        EXPECT_GT(maxX - minX, 30) << a;
        EXPECT_NEAR((minY + maxY) / 2.0f, anchor.y, 8) << a;
        // The part of the ink that should lie on the anchor: its left edge, its middle or its
        // right edge. The few pixels allowed cover the blank margins of the outer glyphs.
        float expectedX = align == TextAlign::left ? static_cast<float>(minX)
                          : align == TextAlign::centre ? (minX + maxX) / 2.0f
                                                       : static_cast<float>(maxX);
        EXPECT_NEAR(expectedX, anchor.x, 4) << a;
    }
}

TEST_F(RendererWindow, textCacheStaysBounded) {
    renderer->beginFrame(kBlack);
    renderer->text("Gold", {10, 10}, 20, kRed, TextAlign::left, false);
    renderer->text("Gold", {10, 40}, 20, kBlue, TextAlign::left, false);  // same line, tinted differently
    // Colour is not part of what identifies a cached text, so two tints of one line share an
    // entry.
    EXPECT_EQ(renderer->cachedTextCount(), 1);
    renderer->endFrame();

    // The strings "0", "150" and so on up to "14850" are all different, so more than 16 entries
    // are asked for. The final count of exactly 16 shows that the cache fills up and then replaces
    // entries.
    for (int score = 0; score < 100; ++score) {
        renderer->beginFrame(kBlack);
        renderer->text(std::to_string(score * 150), {10, 10}, 20, kRed, TextAlign::left, false);
        renderer->endFrame();
    }
    EXPECT_EQ(renderer->cachedTextCount(), 16);
}

// The width that labels are fitted by is the width drawn: measured on the pixels of the text.
TEST_F(RendererWindow, textWidthIsTheDrawnWidthOfTheWidestLine) {
    // Wide and narrow letters tell a real measurement from a character count, and the accented
    // letter takes two bytes in UTF-8 but must be measured as one glyph.
    for (const char* text : {"WWWW", "iiii", "Zoé B"}) {
        renderer->beginFrame(kBlack);
        renderer->text(text, {20, 150}, 30, Color{0, 1, 0, 1}, TextAlign::left, false);
        PixelImage frame = renderer->readPixels();
        renderer->endFrame();
        int minX = frame.width, maxX = -1;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.at(x, y).g > 0.3f) minX = std::min(minX, x), maxX = std::max(maxX, x);
        ASSERT_GE(maxX, 0) << text;
        // The measure includes the glyphs' side bearings, a pixel or two beyond the ink.
        EXPECT_NEAR(renderer->textWidth(text, 30, false), static_cast<float>(maxX - 20 + 1), 4) << text;
    }
    // The same number of letters must not give the same width: the font is proportional.
    EXPECT_GT(renderer->textWidth("WWWW", 30, false), 2 * renderer->textWidth("iiii", 30, false));
    EXPECT_GT(renderer->textWidth("WWWW", 30, true), renderer->textWidth("WWWW", 30, false) - 1);
    // Doubling the size should double the width; the slack is for glyph widths rounded at each
    // size.
    EXPECT_NEAR(renderer->textWidth("WWWW", 60, false), 2 * renderer->textWidth("WWWW", 30, false), 4);
    // The newline splits the text and the widest line decides, so the short first line adds
    // nothing.
    EXPECT_EQ(renderer->textWidth("ab\nWWWW", 30, false), renderer->textWidth("WWWW", 30, false));
    EXPECT_EQ(renderer->textWidth("", 30, false), 0);
}

namespace {

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
public:
    // A null value unsets the variable for the life of the object. The name is kept as a pointer,
    // so it must outlive the object, as a string literal does. The old value is copied because
    // setenv may invalidate what getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, which is kept apart from having
        // been set to an empty text.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Drawn {
    std::string backend;
    PixelImage frame;
};

// The renderer is created and destroyed within the call, so a ScopedEnv held by the caller is in
// force for its whole life. Shape, line and translucent text go through different drawing work, so
// the comparison covers more than a clear.
Drawn drawOneFrame() {
    RendererSettings settings;
    settings.title = "Inkroll GL interface test";
    settings.width = 320;
    settings.height = 200;
    settings.vsync = false;
    Renderer renderer(settings);
    renderer.beginFrame({0.2f, 0.3f, 0.4f, 1});
    renderer.fillShape(ShapeKind::circle, {100, 100}, {90, 90}, 0, kRed, 0);
    renderer.polyline({{10, 20}, {300, 180}}, 8, kBlue);
    renderer.text("Inkroll", {200, 60}, 30, {1, 1, 1, 0.8f}, TextAlign::centre, true);
    Drawn drawn{renderer.backendName(), renderer.readPixels()};
    renderer.endFrame();
    return drawn;
}

}  // namespace

// The window's GL context comes through EGL when it can; a system whose EGL is missing gets it
// through GLX. Either way the same GL renderer draws the very same pixels.
TEST(RendererGlInterface, eglOrNotTheSameRendererDrawsTheSamePixels) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY; run the tests under xvfb-run -a";
    Drawn viaGlx;
    {
        // Turning off SDL's EGL request for X11 makes this the GLX reference. The scope ends
        // before the loop so that the EGL cases run with the variable as it was.
        ScopedEnv glx("SDL_VIDEO_X11_FORCE_EGL", "0");
        viaGlx = drawOneFrame();
    }
    // Without GL even in the reference there are no two GL routes to compare.
    if (viaGlx.backend != "opengl") GTEST_SKIP() << "no GL on this display (" << viaGlx.backend << ")";
    struct Case {
        const char* what;
        const char* eglLibrary;  // SDL's EGL library; null for the system's own
    } cases[] = {{"the system's EGL", nullptr}, {"no EGL library", "/nonexistent/libEGL.so.1"}};
    for (const Case& c : cases) {
        // Null leaves SDL to find its own library; the path that does not exist makes loading EGL
        // fail, and the renderer must still come up with GL.
        ScopedEnv egl("SDL_VIDEO_EGL_DRIVER", c.eglLibrary);
        const Drawn drawn = drawOneFrame();
        EXPECT_EQ(drawn.backend, "opengl") << c.what;
        ASSERT_EQ(drawn.frame.width, viaGlx.frame.width) << c.what;
        ASSERT_EQ(drawn.frame.height, viaGlx.frame.height) << c.what;
        // Compares the raw pixel data with no tolerance. Using EXPECT_TRUE keeps a mismatch from
        // printing two whole frames.
        EXPECT_TRUE(drawn.frame.rgba == viaGlx.frame.rgba) << c.what;
    }
}

// A screen of texts at many sizes (the menu draws a dozen) opens each font once, not at every
// frame: the open fonts outnumber what one screen draws.
TEST_F(RendererWindow, aScreenOfManyTextSizesOpensEachFontOnce) {
    const int sizes[] = {18, 20, 23, 26, 28, 31, 32, 36, 40, 43, 48, 56, 72, 120};
    const int before = renderer->fontOpens();
    for (int frame = 0; frame < 3; ++frame) {
        renderer->beginFrame(kBlack);
        for (int size : sizes) {
            // The flag follows from the size, so the 14 sizes make 14 distinct size and flag
            // pairs, and measuring with the same pair must reuse the font just opened for drawing.
            renderer->text("Menu", {10, 10}, static_cast<float>(size), kRed, TextAlign::left, size % 2 == 0);
            renderer->textWidth("Menu", static_cast<float>(size), size % 2 == 0);
        }
        renderer->endFrame();
        // The count is cumulative: the first frame may open 14 fonts and the next two must open
        // none. Checking inside the loop shows in which frame a font was reopened.
        EXPECT_EQ(renderer->fontOpens() - before, static_cast<int>(std::size(sizes))) << "frame " << frame;
    }
}

// With vsync asked for, frames are never shown faster than the display refreshes, also where
// the GL stack takes the swap interval and presents at once (software GL through EGL on X11).
TEST(RendererPacing, framesWithVsyncComeNoFasterThanTheDisplayRefreshes) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY; run the tests under xvfb-run -a";
    RendererSettings settings;
    settings.title = "Inkroll pacing test";
    settings.width = 160;
    settings.height = 120;
    settings.vsync = true;
    Renderer renderer(settings);
    SDL_DisplayMode mode{};
    // Falls back to 60 when SDL cannot tell the rate or reports 0, which stands for an unspecified
    // one.
    const int hz = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    auto frame = [&] {
        renderer.beginFrame(kBlack);
        renderer.fillShape(ShapeKind::box, {80, 60}, {40, 40}, 0, kRed, 1);
        renderer.endFrame();
    };
    for (int i = 0; i < 12; ++i) frame();  // the pacing may take a few frames to see it is needed
    constexpr int kFrames = 30;
    const Uint64 start = SDL_GetPerformanceCounter();
    for (int i = 0; i < kFrames; ++i) frame();
    const double seconds = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
    // At 60 Hz, 30 frames take 0.5 s and must not finish in under 0.45 s. There is no upper limit,
    // so a slow machine does not fail the test.
    EXPECT_GE(seconds, 0.9 * kFrames / hz) << kFrames << " frames at " << hz << " Hz";
}
