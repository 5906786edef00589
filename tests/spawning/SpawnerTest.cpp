// The spawn director: batch size, waits, placing clones, pool exhaustion and event mode, on a
// bare engine with every pool present. The table's odds and placements are in SpawnTableTest.
#include "platform/Fields.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "progress/DataController.h"
#include "run/BallScript.h"
#include "run/GameManager.h"
#include "spawning/Pools.h"
#include "spawning/SpawnTable.h"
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
    SpawnCounts counts;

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
        spawner->counts = &counts;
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
    const SpawnCount& count(int number) const { return counts.rows.at(number - 1); }
    long eventTries() const {
        long n = 0;
        for (std::size_t i = normalBatchRows().size(); i < counts.rows.size(); ++i) n += counts.rows[i].tries;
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

TEST_F(SpawnerTest, placesAnActiveCloneAtThePointWithoutRotation) {
    viewCoversEverything(false);
    setBall(0, 1000, 0, {0, -2000});
    GameObject* next = InkPooler::current->GetPooledObject();
    next->transform().setRotation(30);
    ASSERT_TRUE(spawner->spawnTry(row(23)));  // draw(0, 0) passes at lvl 0
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(next->transform().position(), (Vec3{0, -1000, 0}));
    EXPECT_EQ(next->transform().rotation(), 0);
}

// Clones of a pool that are out in the world.
template <class P> long activeClones() {
    return std::count_if(P::current->pooledObjects.begin(), P::current->pooledObjects.end(),
                         [](GameObject* o) { return o->activeInHierarchy(); });
}

// The rows read the ball's level, speed, height and velocity and the camera's view through the
// director: each case sits on one side of a gate or of the view that only one of them opens.
TEST_F(SpawnerTest, theRowsSeeTheBallAndTheViewTheDirectorReads) {
    struct Case {
        int row;
        float lvl, speed, height;
        Vec2 velocity;
        bool covers;
        long (*placed)();
        bool places;
    };
    const Case cases[] = {
        {4, 5, 1000, 0, {}, false, activeClones<InkPooler>, true},         // lvl >= 5
        {4, 4, 1000, 0, {}, false, activeClones<InkPooler>, false},
        {13, 0, 701, 0, {}, false, activeClones<EnergyPooler>, true},      // speed > 700
        {13, 0, 700, 0, {}, false, activeClones<EnergyPooler>, false},
        {6, 100, 1000, 15001, {}, false, activeClones<DownedPooler>, true},  // height > 15000
        {6, 100, 1000, 15000, {}, false, activeClones<DownedPooler>, false},
        {23, 0, 0, 0, {0, -1501}, false, activeClones<InkPooler>, true},   // falling fast
        {23, 0, 0, 0, {0, -1500}, false, activeClones<InkPooler>, false},
        {13, 0, 5000, 0, {}, true, activeClones<EnergyPooler>, false},     // inside the view
    };
    for (const Case& c : cases) {
        viewCoversEverything(c.covers);
        setBall(c.lvl, c.speed, c.height, c.velocity);
        const long before = c.placed();
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(spawner->spawnTry(row(c.row)));
        EXPECT_EQ(c.placed() > before, c.places) << "row " << c.row << " lvl " << c.lvl << " speed " << c.speed;
    }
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

// Clones of every pool out in the world.
long activeSpawned() {
    long n = 0;
    forEachPoolClass([&]<class P>() { n += activeClones<P>(); });
    return n;
}

// With a budget of active spawned clones a batch places up to it and no further, counting the
// clones already out; its tries are those of a batch without a budget.
TEST_F(SpawnerTest, aBatchPlacesNoMoreThanItsBudgetOfActiveClones) {
    struct Case {
        int budget;
        int alreadyOut;
        long placed;  // -1: as many as the tries give, far beyond every budget here
    } cases[] = {{0, 0, -1}, {7, 0, 7}, {40, 3, 37}, {3, 5, 0}, {5, 5, 0}};
    viewCoversEverything(false);
    setBall(0, 20, 0);
    spawner->speedMultiplier = 1;  // (20 + 1) x 5 iterations
    for (const auto& [budget, alreadyOut, placed] : cases) {
        for (const auto& o : engine.objects()) if (o->name == "Thing") o->setActive(false);
        for (int i = 0; i < alreadyOut; ++i) InkPooler::current->GetPooledObject()->setActive(true);
        counts = SpawnCounts();
        spawner->activeBudget = budget;
        ASSERT_TRUE(spawner->runNormalBatch());
        long placedNow = 0;
        for (int r = 1; r <= 26; ++r) {
            EXPECT_EQ(count(r).tries, 105) << "row " << r << ", budget " << budget;
            placedNow += count(r).placed;
        }
        EXPECT_EQ(activeSpawned(), alreadyOut + placedNow) << "budget " << budget;
        if (placed < 0) EXPECT_GT(placedNow, 40) << "no budget";
        else EXPECT_EQ(placedNow, placed) << "budget " << budget << " with " << alreadyOut << " out";
    }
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
