// The spawn director: batch size, waits, the view test, the odds of the table rows, pool
// exhaustion and event mode, on a bare engine with every pool present.
#include "platform/Fields.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "progress/DataController.h"
#include "run/BallScript.h"
#include "run/GameManager.h"
#include "spawning/Pools.h"
#include "spawning/Spawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;

TEST(SpawnerTiming, waitShrinksWithSpeed) {
    struct Case {
        float speed, seconds;
    };
    for (Case c : {Case{299, 1.5f - 299 / 7500.0f}, Case{300, 1.46f}, Case{3000, 1.1f}, Case{7500, 0.5f},
                   Case{11250, 0}, Case{12000, -0.1f}})
        EXPECT_NEAR(Spawner::waitSeconds(c.speed), c.seconds, 1e-6) << c.speed;
}

TEST(SpawnerTiming, batchSizeFactors) {
    struct Case {
        float speed;
        int speedMultiplier;
        float lvl;
        int n;
    };
    const Case cases[] = {
        {0, 1, 0, 1 * 5},       {1000, 400, 0, 3 * 5},  // nearest(2.5) is 2
        {1000, 400, 4, 3 * 5},  {1000, 400, 5, 3 * 6},   // nearest(5.5) is 6
        {1000, 400, 15, 3 * 6}, {1000, 400, 16, 3 * 7},  // nearest(6.5) is 6
        {1000, 400, 25, 3 * 8}, {1000, 400, 44, 3 * 9},  // nearest(7.5) is 8
        {1000, 400, 45, 3 * 10}, {1000, 400, 55, 3 * 10},
        {1400, 400, 0, 5 * 5},  {299.5f, 1, 0, 301 * 5},
        // Speeds no physics gives, held to the largest batch instead of overflowing.
        {1e30f, 400, 0, 10000}, {INFINITY, 400, 0, 10000}, {NAN, 400, 0, 5}, {1000, 0, 0, 10000},
        {-1e30f, 400, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Spawner::batchSize(c.speed, c.speedMultiplier, c.lvl), c.n) << c.speed << " " << c.lvl;
}

class SpawnerTest : public ::testing::Test {
protected:
    Engine engine{""};
    Template thing{"Thing", "", Json{{"name", "Thing"}}};
    GameObject* ball = nullptr;
    GameManager* gm = nullptr;
    BallScript* ballScript = nullptr;
    Rigidbody2D* body = nullptr;
    Camera* cam = nullptr;
    Spawner* spawner = nullptr;

    void SetUp() override {
        engine.random.seed(11);
        forEachPoolClass([&]<class P>() {
            auto& pool = engine.createObject(P::className).template addComponent<P>();
            pool.original = &thing;
            pool.pooledAmount = 2;
        });
        GameObject& manager = engine.createObject("GameManager");
        manager.setTag("GameManager");
        manager.addComponent<DataController>();
        gm = &manager.addComponent<GameManager>();
        cam = &engine.createObject("Camera").addComponent<Camera>();
        ball = &engine.createObject("Ball");
        ball->setTag("Player");
        body = &ball->addComponent<Rigidbody2D>();
        ballScript = &ball->addComponent<BallScript>();
        ballScript->setEnabled(false);  // its speed is set by hand here
        spawner = &ball->addComponent<Spawner>();
        spawner->ball = ball;
        spawner->cam = cam;
        spawner->speedMultiplier = 100000;  // one batch is 5 iterations at lvl 0
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // The camera either sees every candidate point or lies far behind all of them.
    void viewCoversEverything(bool covers) {
        cam->orthographicSize = covers ? 1e6f : 500;
        cam->transform().setPosition(Vec3{covers ? 0 : -1e6f, 0, 0});
    }
    void setBall(float lvl, float speed, float height, Vec2 velocity = {}) {
        gm->lvl = lvl;
        ballScript->speed = speed;
        ball->transform().setPosition(Vec3{0, height, 0});
        body->velocity = velocity;
    }
    static const SpawnRow& row(int number) { return normalBatchRows().at(number - 1); }
    const SpawnCount& count(int number) const { return spawner->counts.at(number - 1); }
    long eventTries() const {
        long n = 0;
        for (std::size_t i = normalBatchRows().size(); i < spawner->counts.size(); ++i) n += spawner->counts[i].tries;
        return n;
    }
    // Frames until the next batch tries row 1 (or an event row); at most limit.
    int framesToNextBatch(int limit) {
        const long before = count(1).tries + eventTries();
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (count(1).tries + eventTries() != before) return i;
        }
        return -1;
    }
};

// Passing draws out of all draws of a row's odds test; a bound of 0 or less always draws 0.
std::pair<int, int> chance(const SpawnRow& row, const Spawner& s) {
    const int n = row.bound(s), k = row.threshold(s);
    const int passes = row.test == OddsTest::below ? k : k + 1;
    if (n <= 0) return {passes > 0 ? 1 : 0, 1};
    return {std::clamp(passes, 0, n), n};
}

TEST_F(SpawnerTest, oddsAtTheTellingValues) {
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
    for (const Case& c : cases) {
        setBall(c.lvl, 1000, c.height);
        EXPECT_EQ(chance(row(c.row), *spawner), std::make_pair(c.passes, c.outOf)) << "row " << c.row;
    }
    setBall(1, 1000, 0);
    EXPECT_EQ(chance(eventBatchRows().at(4), *spawner), std::make_pair(2, 200));
}

TEST_F(SpawnerTest, gatesAtTheirEdges) {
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
    for (const Case& c : cases) {
        setBall(c.lvl, c.speed, c.height, c.velocity);
        EXPECT_EQ(row(c.row).gates(*spawner), c.open) << "row " << c.row << " speed " << c.speed;
    }
}

TEST_F(SpawnerTest, theDrawsOfATryStopAtTheViewTestButNotAtAGate) {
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
    for (const Case& c : cases) {
        viewCoversEverything(c.covers);
        setBall(0, 100, 0);
        engine.random.seed(5);
        SpawnCount tally{row(c.row).kind};
        ASSERT_TRUE(spawner->spawnTry(row(c.row), tally));
        // The same draws from the same seed keep a reference generator in step.
        Random reference;
        reference.seed(5);
        for (auto [a, b] : c.draws) reference.draw(a, b);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(engine.random.draw(0, 1 << 30), reference.draw(0, 1 << 30)) << "row " << c.row;
    }
}

TEST_F(SpawnerTest, oddsWithANonPositiveBoundAlwaysPass) {
    struct Case {
        int row;
        float lvl;
        bool always;
    };
    // Row 6 draws from 0 .. 100 - nearest(lvl); row 23 from 0 .. 4 nearest(lvl).
    const Case cases[] = {{6, 100, true}, {6, 120, true}, {6, 98, true}, {6, 97, false}, {23, 0, true}, {23, 1, false}};
    viewCoversEverything(false);
    for (const Case& c : cases) {
        setBall(c.lvl, 1000, 20000, {0, -2000});
        SpawnCount tally{row(c.row).kind};
        for (int i = 0; i < 60; ++i) ASSERT_TRUE(spawner->spawnTry(row(c.row), tally));
        EXPECT_EQ(tally.placed == 60, c.always) << "row " << c.row << " lvl " << c.lvl << ": " << tally.placed;
    }
}

TEST_F(SpawnerTest, placesAnActiveCloneAtThePointWithoutRotation) {
    viewCoversEverything(false);
    setBall(0, 1000, 0, {0, -2000});
    SpawnCount tally{"FallInk"};
    GameObject* next = InkPooler::current->GetPooledObject();
    next->transform().setRotation(30);
    ASSERT_TRUE(spawner->spawnTry(row(23), tally));  // draw(0, 0) passes at lvl 0
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(next->transform().position(), (Vec3{0, -1000, 0}));
    EXPECT_EQ(next->transform().rotation(), 0);
}

TEST_F(SpawnerTest, anExhaustedPoolEndsTheWholeBatch) {
    viewCoversEverything(false);
    BoostPooler::current->willgrow = false;
    for (GameObject* o : BoostPooler::current->pooledObjects) o->setActive(true);
    BoostPooler::current->pooledObjects.front()->setActive(false);  // one free boost
    setBall(0, 20, 0);
    spawner->speedMultiplier = 1;  // (20 + 1) x 5 iterations
    EXPECT_FALSE(spawner->runNormalBatch());
    // Row 3 placed its one boost, then found the pool empty in a later iteration k < 105.
    const long k = count(3).tries;
    EXPECT_EQ(count(3).placed, 1);
    EXPECT_GE(k, 2);
    EXPECT_LT(k, 105);
    EXPECT_EQ(count(1).tries, k);
    EXPECT_EQ(count(2).tries, k);
    for (int r = 4; r <= 26; ++r) EXPECT_EQ(count(r).tries, k - 1) << "row " << r;
    EXPECT_EQ(BoostPooler::current->pooledObjects.size(), 2u);
}

TEST_F(SpawnerTest, aBatchTriesEveryRowInEachIteration) {
    viewCoversEverything(true);
    setBall(0, 300, 0);
    EXPECT_TRUE(spawner->runNormalBatch());
    for (int r = 1; r <= 26; ++r) EXPECT_EQ(count(r).tries, 5) << "row " << r;
    // Everything ahead is inside the view and the ball is not falling.
    for (int r = 1; r <= 26; ++r) EXPECT_EQ(count(r).placed, 0) << "row " << r;
    EXPECT_EQ(eventTries(), 0);
}

TEST_F(SpawnerTest, onlyFastBallsGetABatch) {
    ballScript->speed = 299;
    frames(200);  // past two waits
    EXPECT_EQ(count(1).tries, 0);
    ballScript->speed = 300;
    EXPECT_GT(framesToNextBatch(89), 0);  // at the end of the current wait
    EXPECT_EQ(count(1).tries, 5);
}

TEST_F(SpawnerTest, batchesFollowEachOtherAfterTheSpeedsWait) {
    struct Case {
        float speed;
        int frames;
    };
    // 1.46 s, 1.1 s and 0.5 s of 60 frames a second; a wait of 0 or less takes one frame.
    for (Case c : {Case{300, 88}, Case{3000, 66}, Case{7500, 30}, Case{12000, 1}}) {
        ballScript->speed = c.speed;
        ASSERT_GT(framesToNextBatch(200), 0);
        const long before = count(1).tries;
        EXPECT_EQ(framesToNextBatch(200), c.frames) << c.speed;
        EXPECT_EQ(count(1).tries - before, 5);
    }
}

TEST_F(SpawnerTest, eventModeSpawnsOnlyEventGoldAndLapsesAfterElevenSeconds) {
    ballScript->speed = 300;
    ASSERT_GT(framesToNextBatch(200), 0);
    const long normal = count(1).tries;
    spawner->eventTrigger = true;  // while the loop waits
    ASSERT_EQ(framesToNextBatch(200), 88);
    EXPECT_EQ(count(1).tries, normal);
    EXPECT_EQ(eventTries(), 5 * 5);
    frames(650 - 88);
    EXPECT_TRUE(spawner->eventTrigger);
    frames(15);  // 11 s after the first frame that saw the flag
    EXPECT_FALSE(spawner->eventTrigger);
    EXPECT_EQ(count(1).tries, normal);
    const long events = eventTries();
    EXPECT_GT(framesToNextBatch(200), 0);
    EXPECT_EQ(count(1).tries, normal + 5);
    EXPECT_EQ(eventTries(), events);

    // The routines started during the event go on clearing the flag, one a frame.
    spawner->eventTrigger = true;
    frames(1);
    EXPECT_FALSE(spawner->eventTrigger);
}

}  // namespace
