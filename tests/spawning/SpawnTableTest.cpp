// The spawn table on its own: odds, gates, draws and placements of its rows, tried with a
// seeded generator and a made-up ball and view. No world and no pools: a row's decision takes
// nothing from a pool.
#include "platform/Random.h"
#include "spawning/SpawnTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr float kFar = 1e9f;

class SpawnTable : public ::testing::Test {
protected:
    Random random;
    SpawnContext c{random};

    void SetUp() override {
        random.seed(11);
        viewCoversEverything(false);
    }
    // The view either holds every candidate point or lies far behind all of them.
    void viewCoversEverything(bool covers) { c.view = {covers ? kFar : -kFar, -kFar, kFar}; }
    void setBall(float lvl, float speed, float height, Vec2 velocity = {}) {
        c.lvl = lvl;
        c.speed = speed;
        c.ball = {0, height, 0};
        c.velocity = velocity;
    }
    static const SpawnRow& row(int number) { return normalBatchRows().at(number - 1); }
    // How many of n tries of a row place something.
    int placements(const SpawnRow& r, int n) {
        int placed = 0;
        for (int i = 0; i < n; ++i) placed += r.decide(c) ? 1 : 0;
        return placed;
    }
};

// Passing draws out of all draws of a row's odds test; a bound of 0 or less always draws 0.
std::pair<int, int> chance(const SpawnRow& row, const SpawnContext& c) {
    const int n = row.bound(c), k = row.threshold(c);
    const int passes = row.test == OddsTest::below ? k : k + 1;
    if (n <= 0) return {passes > 0 ? 1 : 0, 1};
    return {std::clamp(passes, 0, n), n};
}

TEST_F(SpawnTable, oddsAtTheTellingValues) {
    struct Case {
        int row;
        float lvl, height;
        int passes, outOf;
    };
    const Case cases[] = {
        {1, 0, 0, 1, 10},      {1, 0, 3500, 1, 10},  {1, 0, 3501, 2, 10}, {1, 0, 10499, 2, 10},
        {1, 0, 10500, 3, 10},  {3, 1, 0, 5, 15},     {3, 10, 0, 5, 60},   {10, 1, 0, 2, 423},
        {16, 25, 0, 1, 112},   {19, 7, 0, 1, 32},    {6, 98, 0, 2, 2},    {6, 100, 0, 1, 1},
        {23, 0, 0, 1, 1},      {13, 0, 0, 3, 5},     {11, 0, 22500, 4, 400},
    };
    for (const Case& k : cases) {
        setBall(k.lvl, 1000, k.height);
        EXPECT_EQ(chance(row(k.row), c), std::make_pair(k.passes, k.outOf)) << "row " << k.row;
    }
    setBall(1, 1000, 0);
    EXPECT_EQ(chance(eventBatchRows().at(4), c), std::make_pair(2, 200));
}

// The rate at which tries place, with every gate open and the view behind, is the row's odds.
TEST_F(SpawnTable, triesPlaceAsOftenAsTheOddsSay) {
    struct Case {
        const SpawnRow* row;
        float lvl, speed, height;
        Vec2 velocity;
        double odds;
    };
    const auto& normal = normalBatchRows();
    const auto& event = eventBatchRows();
    const Case cases[] = {
        {&normal[0], 0, 1000, 0, {}, 1 / 10.0},         {&normal[0], 0, 10500, 10500, {}, 3 / 10.0},
        {&normal[2], 1, 1000, 0, {}, 5 / 15.0},          {&normal[9], 1, 1000, 0, {}, 2 / 423.0},
        {&normal[12], 0, 701, 0, {}, 3 / 5.0},           {&normal[1], 8, 1687, 0, {}, 1 / 7.0},
        {&normal[22], 1, 0, 0, {0, -2000}, 1 / 4.0},     {&normal[23], 0, 0, 5001, {0, -2000}, 2 / 10.0},
        {&event[0], 0, 1000, 5001, {}, 2 / 150.0},       {&event[4], 1, 1000, 0, {}, 2 / 200.0},
    };
    constexpr int kTries = 40000;
    for (const Case& k : cases) {
        setBall(k.lvl, k.speed, k.height, k.velocity);
        const double rate = static_cast<double>(placements(*k.row, kTries)) / kTries;
        const double sigma = std::sqrt(k.odds * (1 - k.odds) / kTries);
        EXPECT_NEAR(rate, k.odds, 4 * sigma) << k.row->kind;
    }
}

TEST_F(SpawnTable, gatesAtTheirEdges) {
    struct Case {
        int row;
        float lvl, speed, height;
        Vec2 velocity;
        bool open;
    };
    const Case cases[] = {
        {2, 8, 1686, 0, {}, false},      {2, 8, 1687, 0, {}, true},      {2, 7, 5000, 0, {}, false},
        {14, 40, 1480, 0, {}, false},    {14, 40, 1481, 0, {}, true},    {17, 26, 1593, 8001, {}, true},
        {17, 26, 1592, 8001, {}, false}, {17, 26, 1593, 8000, {}, false}, {17, 25, 5000, 9000, {}, false},
        {16, 25, 3000, 0, {}, false},    {16, 25, 2999, 0, {}, true},    {13, 0, 700, 0, {}, false},
        {13, 0, 701, 0, {}, true},       {6, 15, 301, 15001, {}, true},  {6, 15, 300, 15001, {}, false},
        {23, 0, 0, 0, {2999, -1501}, true}, {23, 0, 0, 0, {3000, -1501}, false},
        {24, 0, 0, 0, {1999, -1501}, true}, {24, 0, 0, 0, {1999, -1500}, false},
        {25, 13, 0, 0, {0, -2000}, false},  {25, 14, 0, 0, {0, -2000}, true},
    };
    for (const Case& k : cases) {
        setBall(k.lvl, k.speed, k.height, k.velocity);
        EXPECT_EQ(row(k.row).gates(c), k.open) << "row " << k.row << " speed " << k.speed;
    }
}

// The same draws from the same seed keep a reference generator in step.
void expectDrawsWere(Random& random, std::uint32_t seed, const std::vector<std::pair<int, int>>& draws, int row) {
    Random reference;
    reference.seed(seed);
    for (auto [a, b] : draws) reference.draw(a, b);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(random.draw(0, 1 << 30), reference.draw(0, 1 << 30)) << "row " << row;
}

TEST_F(SpawnTable, theDrawsOfATryStopAtTheViewTestButNotAtAGate) {
    struct Case {
        int row;
        bool covers;
        std::vector<std::pair<int, int>> draws;  // the ranges drawn, in order
    };
    const Case cases[] = {
        {1, true, {{1900, 4000}, {-2000, 2000}}},               // dropped by the view test
        {1, false, {{1900, 4000}, {-2000, 2000}, {0, 10}}},      // then the odds draw
        {2, false, {{1900, 4000}, {-2000, 2000}, {0, 7}}},       // odds drawn though lvl 0 shuts the gate
        {13, false, {{1400, 4000}, {-2000, 2000}, {0, 5}}},
        {24, true, {{-1000, 1000}, {-1000, 1000}, {0, 10}}},     // no view test; the ball is not falling
    };
    for (const Case& k : cases) {
        viewCoversEverything(k.covers);
        setBall(0, 100, 0);
        random.seed(5);
        row(k.row).decide(c);
        expectDrawsWere(random, 5, k.draws, k.row);
    }
}

TEST_F(SpawnTable, oddsWithANonPositiveBoundAlwaysPass) {
    struct Case {
        int row;
        float lvl;
        bool always;
    };
    // Row 6 draws from 0 .. 100 - nearest(lvl); row 23 from 0 .. 4 nearest(lvl).
    const Case cases[] = {{6, 100, true}, {6, 120, true}, {6, 98, true}, {6, 97, false}, {23, 0, true}, {23, 1, false}};
    for (const Case& k : cases) {
        setBall(k.lvl, 1000, 20000, {0, -2000});
        EXPECT_EQ(placements(row(k.row), 60) == 60, k.always) << "row " << k.row << " lvl " << k.lvl;
    }
}

// Where a passing try puts its kind: the ball's point plus the row's offsets, drawn x first.
TEST_F(SpawnTable, placementsFollowTheBallAndItsFall) {
    struct Range {
        int a, b;
    };
    struct Case {
        const SpawnRow* row;
        float lvl;
        Vec3 ball;
        Vec2 velocity;
        Vec2 base;                     // the point before the drawn offsets
        std::vector<Range> offsets;    // x then y, when drawn
    };
    const auto& normal = normalBatchRows();
    const auto& event = eventBatchRows();
    // Odds that always pass: gold at great heights, a non-positive bound.
    const Case cases[] = {
        {&normal[0], 0, {500, 70000, 0}, {}, {500, 70000}, {{1900, 4000}, {-2000, 2000}}},
        {&normal[14], 40, {-300, 1e7f, 0}, {}, {-300, 1e7f}, {{1400, 4000}, {-2000, 2000}}},
        {&normal[5], 100, {0, 20000, 0}, {}, {0, 20000}, {{1900, 4000}, {-2000, 2000}}},
        {&event[4], 0, {100, 1.6e6f, 0}, {}, {100, 1.6e6f}, {{1900, 4000}, {-2000, 2000}}},
        {&normal[22], 0, {100, 5000, 0}, {1900, -2000}, {100 + 1900 / 3.8f, 4000}, {}},
        {&normal[23], 0, {0, 100000, 0}, {1000, -2000}, {250, 97500}, {{-1000, 1000}, {-1000, 1000}}},
        {&normal[25], 30, {40, 100000, 0}, {-400, -1600}, {-60, 97500}, {{-1000, 1000}, {-1000, 1000}}},
    };
    for (const Case& k : cases) {
        c.lvl = k.lvl;
        c.speed = 1000;
        c.ball = k.ball;
        c.velocity = k.velocity;
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            random.seed(seed);
            Random reference;
            reference.seed(seed);
            Vec2 expected = k.base;
            if (!k.offsets.empty()) {
                expected.x += static_cast<float>(reference.draw(k.offsets[0].a, k.offsets[0].b));
                expected.y += static_cast<float>(reference.draw(k.offsets[1].a, k.offsets[1].b));
            }
            const std::optional<Vec3> at = k.row->decide(c);
            ASSERT_TRUE(at) << k.row->kind;
            EXPECT_FLOAT_EQ(at->x, expected.x) << k.row->kind << " seed " << seed;
            EXPECT_FLOAT_EQ(at->y, expected.y) << k.row->kind << " seed " << seed;
            EXPECT_EQ(at->z, 0) << k.row->kind;
        }
    }
}

TEST_F(SpawnTable, aPointMustLieBeyondTheWidenedView) {
    struct Case {
        Vec2 p;
        bool outside;
    };
    c.view = {1000, -200, 800};
    const Case cases[] = {
        {{1001, 300}, true},  {{1000, 300}, false}, {{-5000, -201}, true}, {{0, -200}, false},
        {{0, 801}, true},     {{0, 800}, false},    {{999, 799}, false},
    };
    for (const Case& k : cases) EXPECT_EQ(c.outsideView(k.p), k.outside) << k.p.x << " " << k.p.y;
    // A row's own point is tested against the same edges: one just inside is dropped.
    c.ball = {-1900, 300, 0};  // every x drawn lands in 0 .. 2099
    c.view = {2100, -kFar, kFar};
    EXPECT_EQ(placements(row(1), 200), 0);
}

}  // namespace
