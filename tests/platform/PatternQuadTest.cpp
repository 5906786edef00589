// Pattern quads: the pieces a repeating texture is cut into, the patterns made in code, and a
// scrolled quad drawn in a real window.
#include "platform/Patterns.h"
#include "platform/Renderer.h"
#include "platform/Tiling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const Vec2 kScreen{1000, 1000};

std::vector<TexturedVertex> tile(Vec2 centre, Vec2 size, Tiling tiling, float rotation = 0, int maxPieces = 4096) {
    std::vector<TexturedVertex> out;
    appendTiledQuad(out, centre, size, rotation, tiling, kScreen, maxPieces);
    return out;
}

// The sum of the pieces' widths along u, in repeats of the texture.
float textureSpanU(const std::vector<TexturedVertex>& v, float quadHeightRepeats) {
    float sum = 0;
    for (std::size_t i = 0; i + 5 < v.size(); i += 6) sum += std::abs(v[i + 1].uv.x - v[i].uv.x) * std::abs(v[i + 2].uv.y - v[i + 1].uv.y);
    return sum / quadHeightRepeats;
}

}  // namespace

TEST(Tiling, oneRepeatIsOneQuadMappingTheWholeImage) {
    auto v = tile({500, 500}, {200, 100}, {{1, 1}, {0, 0}});
    ASSERT_EQ(v.size(), 6u);
    // Bottom-left corner of the quad (y down on screen) shows the image's bottom-left.
    EXPECT_EQ(v[0].position, (Vec2{400, 550}));
    EXPECT_EQ(v[0].uv, (Vec2{0, 1}));
    EXPECT_EQ(v[2].position, (Vec2{600, 450}));
    EXPECT_EQ(v[2].uv, (Vec2{1, 0}));
}

TEST(Tiling, piecesCoverTheRepeatsWithOffsetsAndWholeShiftsChangeNothing) {
    struct Case {
        Vec2 repeats, offset;
        std::size_t pieces;
    } cases[] = {
        {{2.5f, 1}, {0, 0}, 3},      // two whole repeats and a half
        {{1, 1}, {0.25f, 0}, 2},     // a shifted repeat starts inside the image and wraps
        {{2, 3}, {0.5f, 0.5f}, 12},  // 3 pieces along u times 4 along v
        {{0, -1}, {0, 0}, 1},        // not above 0 counts as one repeat
    };
    for (auto c : cases) {
        auto v = tile({500, 500}, {300, 300}, {c.repeats, c.offset});
        EXPECT_EQ(v.size(), c.pieces * 6) << c.repeats.x << "x" << c.repeats.y;
        const float rx = c.repeats.x > 0 ? c.repeats.x : 1, ry = c.repeats.y > 0 ? c.repeats.y : 1;
        EXPECT_NEAR(textureSpanU(v, ry), rx, 1e-4f) << "the pieces together show every repeat once";
        for (const TexturedVertex& p : v) {
            EXPECT_GE(p.uv.x, 0);
            EXPECT_LE(p.uv.x, 1);
            EXPECT_GE(p.uv.y, 0);
            EXPECT_LE(p.uv.y, 1);
        }
        auto shifted = tile({500, 500}, {300, 300}, {c.repeats, c.offset + Vec2{3, -2}});
        ASSERT_EQ(shifted.size(), v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_NEAR(shifted[i].uv.x, v[i].uv.x, 1e-4f);
            EXPECT_NEAR(shifted[i].uv.y, v[i].uv.y, 1e-4f);
        }
    }
}

TEST(Tiling, aQuarterShiftMovesTheSeamAQuarterAcross) {
    auto v = tile({500, 500}, {400, 100}, {{1, 1}, {0.25f, 0}});
    ASSERT_EQ(v.size(), 12u);
    EXPECT_NEAR(v[0].uv.x, 0.25f, 1e-6f) << "the left edge shows the image a quarter in";
    EXPECT_NEAR(v[1].position.x, 300 + 300, 1e-3f) << "the seam stands three quarters across";
    EXPECT_NEAR(v[6].uv.x, 0, 1e-6f);
}

TEST(Tiling, leavesOutPiecesOffTheScreenAndStopsAtTheCap) {
    auto far = tile({5000, 500}, {400, 400}, {{4, 4}, {0, 0}});
    EXPECT_TRUE(far.empty());
    auto half = tile({-10, 500}, {400, 100}, {{4, 1}, {0, 0}});  // the left half is off the screen
    EXPECT_EQ(half.size(), 2u * 6);
    auto capped = tile({500, 500}, {1000, 1000}, {{100, 100}, {0, 0}}, 0, 50);
    EXPECT_EQ(capped.size(), 50u * 6);
    EXPECT_TRUE(tile({500, 500}, {0, 100}, {{1, 1}, {0, 0}}).empty());
}

TEST(Patterns, eachNameMakesTheSameSquareImageWithSomethingOnIt) {
    for (const char* name : {"clouds", "stars", "stripes", "checker", "dashes", "snow", "graves"}) {
        PixelImage a = makePattern(name), b = makePattern(name);
        ASSERT_GT(a.width, 0) << name;
        EXPECT_EQ(a.width, a.height) << name;
        EXPECT_EQ(a.rgba, b.rgba) << name << " is the same every time";
        int seen = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) seen += a.at(x, y).a > 0.2f;
        EXPECT_GT(seen, 0) << name;
        if (std::string(name) != "checker") EXPECT_LT(seen, a.width * a.height) << name << " lets the sky through";
    }
    try {
        makePattern("plaid");
        FAIL() << "an unknown pattern must be refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"plaid\""), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("clouds"), std::string::npos);
    }
}

// The graveyard's stones stand on the image's bottom row (its ground) and leave the sky above
// them empty, so a quad whose bottom edge sits on the ground shows them standing on it.
TEST(Patterns, gravesStandOnTheBottomRowUnderAnEmptySky) {
    PixelImage g = makePattern("graves");
    int standing = 0, sky = 0;
    for (int x = 0; x < g.width; ++x) {
        standing += g.at(x, g.height - 1).a > 0.9f;
        for (int y = 0; y < g.height / 2; ++y) sky += g.at(x, y).a > 0;
    }
    EXPECT_GT(standing, g.width / 8);
    EXPECT_LT(standing, g.width) << "gaps between the stones";
    EXPECT_EQ(sky, 0);
}

TEST(Patterns, stripesContinueAcrossTheImageEdges) {
    // A diagonal band leaving through the right edge comes back through the left one.
    PixelImage s = makePattern("stripes");
    const int n = s.width;
    for (int y = 0; y < n; ++y) EXPECT_EQ(s.at(n - 1, y).a > 0.5f, s.at(0, (y + n - 1) % n).a > 0.5f) << y;
}

// A scrolled quad really moves on screen: the offset shifts the drawn pattern.
TEST(PatternQuadWindow, anOffsetShiftsThePatternOnScreen) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY; run the tests under xvfb-run -a";
    RendererSettings settings;
    settings.title = "Inkroll pattern test";
    settings.width = 256;
    settings.height = 128;
    settings.vsync = false;
    auto renderer = std::make_unique<Renderer>(settings);
    const Vec2 size = renderer->outputSize();
    auto rowOf = [&](float offset) {
        renderer->beginFrame({0, 0, 0, 1});
        // Eight repeats of the 64 px stripes across the window's width.
        renderer->patternQuad("stripes", size / 2, size, 0, {{size.x / 64, size.y / 64}, {offset, 0}}, {1, 1, 1, 1});
        PixelImage frame = renderer->readPixels();
        renderer->endFrame();
        std::vector<bool> row;
        for (int x = 0; x < frame.width; ++x) row.push_back(frame.at(x, frame.height / 2).r > 0.5f);
        return row;
    };
    // The stripes repeat every 32 px of x; a quarter of the 64 px image turns them over.
    const std::vector<bool> still = rowOf(0), moved = rowOf(0.25f);
    ASSERT_EQ(still.size(), moved.size());
    int same = 0, shiftedMatches = 0;
    const int shift = 16;  // a quarter repeat
    for (std::size_t x = 0; x + shift < still.size(); ++x) {
        same += still[x] == moved[x];
        shiftedMatches += still[x + shift] == moved[x];
    }
    const int n = static_cast<int>(still.size()) - shift;
    EXPECT_LT(same, n * 2 / 10) << "a quarter repeat turns the stripes over";
    EXPECT_GT(shiftedMatches, n * 9 / 10) << "the pattern moved left by a quarter repeat";
}
