#include "platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

struct Span {
    int a, b;
};

// Narrow and wide spans, negative ones, and spans whose rejection zone is large (just over half
// of 2^32), where a wrong threshold or a missing redraw shows at once.
const Span kSpans[] = {{0, 1},           {0, 2},        {19, 40},          {-20, 20},
                       {0, 100},         {-7, -3},      {0, 1 << 30},      {-(1 << 30) - 1, 1 << 30},
                       {INT_MIN, INT_MAX}, {INT_MIN, 0}, {-5, INT_MAX},     {INT_MIN, INT_MIN + 3}};

}  // namespace

// Seeded games and tests were written against the standard library's distribution: the draws
// must stay the same, draw for draw, over the same generator.
TEST(Random, DrawsWhatTheStandardDistributionDrawsForTheSameSeed) {
    for (std::uint32_t seed : {1u, 3u, 12345u}) {
        Random random;
        random.seed(seed);
        std::mt19937 reference(seed);
        for (int round = 0; round < 200; ++round)
            for (const Span& s : kSpans) {
                const int expected = std::uniform_int_distribution<int>(s.a, s.b - 1)(reference);
                const int got = random.draw(s.a, s.b);
                ASSERT_EQ(got, expected) << "seed " << seed << " round " << round << " span [" << s.a << ", " << s.b << ")";
            }
    }
}

TEST(Random, DrawsStayInsideTheirSpanAndAnEmptySpanGivesItsStart) {
    Random random;
    random.seed(7);
    for (const Span& s : kSpans)
        for (int i = 0; i < 500; ++i) {
            const int r = random.draw(s.a, s.b);
            ASSERT_GE(r, s.a);
            ASSERT_LT(r, s.b);
        }
    EXPECT_EQ(random.draw(5, 5), 5);
    EXPECT_EQ(random.draw(5, -3), 5);
    // Every value of a small span comes up.
    bool seen[6] = {};
    for (int i = 0; i < 600; ++i) seen[random.draw(-3, 3) + 3] = true;
    for (bool s : seen) EXPECT_TRUE(s);
}
