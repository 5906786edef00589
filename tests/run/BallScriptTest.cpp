/*
 * Drives the ball through whole frames of the loaded run scene and checks what it does to its
 * surroundings: theme volumes and the height warning, milestone clips, the freeze at the start,
 * death and saving, pickups, and rewinding. Tests load the scene, put the ball or its body in a
 * chosen state, step frames, then read the other components. Those about dying or rewinding also
 * call startRun() first.
 */
#include "run/BallScript.h"

#include "RunFixture.h"
#include "pickups/IActivableObject.h"
#include "platform/Audio.h"
#include "run/AudioManager.h"
#include "run/BallScriptRewind.h"
#include "run/GameManager.h"

#include <nlohmann/json.hpp>

#include <limits>

class BallRun : public RunFixture {
protected:
    BallScript& ball() { return component<BallScript>("tag:Player"); }
    AudioManager& audio() { return component<AudioManager>("tag:AudioManager"); }
    // The lookup is dereferenced unchecked, so the name must be one the audio manager holds.
    AudioSource& channel(const std::string& name) { return *audio().find(name)->source; }
    void placeBall(Vec2 p) { ball().transform().setPosition(Vec3{p.x, p.y, 0}); }
};

TEST_F(BallRun, themeLayersFollowHeightNearTheGroundAndSpeedHigherUp) {
    loadRun();
    // Below height 2500 the volumes come from height and stop at 0.08; from 2500 up they come from
    // speed and stop at 0.1. The four layers divide by 20000, 25000, 30000 and 35000: height 1600
    // gives 1600 / 25000 = 0.064 for Theme2, and speed 3500 gives 0.175 for Theme1, cut to 0.1.
    struct Case {
        float y, speed;
        float volumes[4];
        bool warning;
    } cases[] = {
        {1600, 0, {0.08f, 0.064f, 0.05333f, 0.04571f}, true},
        {2499.9f, 5000, {0.08f, 0.08f, 0.08f, 0.07143f}, true},
        {2500, 1500, {0.075f, 0.06f, 0.05f, 0.04286f}, false},
        {2500, 2000, {0.1f, 0.08f, 0.06667f, 0.05714f}, false},
        {2500, 3500, {0.1f, 0.1f, 0.1f, 0.1f}, false},
        {5000, 0, {0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        placeBall({0, c.y});
        // The speed reading and the body's velocity are set alike, so the frame sees one speed
        // whichever it uses.
        ball().speed = c.speed;
        ball().rb->velocity = {c.speed, 0};
        frames(1);
        const char* themes[] = {"Theme1", "Theme2", "Theme3", "Theme4"};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(channel(themes[i]).volume, c.volumes[i], 1e-4f) << c.y << " " << themes[i];
        EXPECT_EQ(object("Canvas/Warning").activeSelf(), c.warning) << c.y;
    }
}

// The ball freezes the world at its creation: nothing moves before the first press, so the run
// scores nothing.
TEST_F(BallRun, theRunOpensFrozenFromItsFirstFrame) {
    engine().loadScene("SampleScene");
    frames(1);
    const Vec3 start = ball().transform().position();
    frames(30);
    EXPECT_EQ(engine().time.timeScale, 0);
    EXPECT_EQ(ball().transform().position(), start);
    const auto& gm = component<GameManager>("tag:GameManager");
    EXPECT_EQ(gm.score, 0);
    EXPECT_EQ(gm.gameData.highscore, 0);
}

TEST_F(BallRun, themesStartWithTheBallAndLoop) {
    loadRun();
    for (const char* t : {"Theme1", "Theme2", "Theme3", "Theme4"}) {
        EXPECT_TRUE(channel(t).isPlaying()) << t;
        EXPECT_TRUE(channel(t).loop) << t;
    }
}

TEST_F(BallRun, milestoneClipsPlayInTableOrderAndAtMostOnce) {
    loadRun();
    placeBall({100000, 5000});
    frames(2);
    EXPECT_EQ(channel("Ohyeah100000").restarts(), 0) << "exactly at the threshold plays nothing";
    // Thresholds are strict, so the extra half unit is what lets the 300000 row count as passed.
    placeBall({300000.5f, 5000});
    frames(3);
    EXPECT_EQ(channel("Ohyeah100000").restarts(), 1);
    EXPECT_EQ(channel("Ohyeah400000").restarts(), 1);  // the 200000 row plays this clip
    EXPECT_EQ(channel("Ohyeah200000").restarts(), 1);
    EXPECT_EQ(channel("Ohyeah300000").restarts(), 0);
    placeBall({950000, 5000});
    frames(1);
    EXPECT_EQ(channel("Ohyeah100000").restarts(), 2) << "900000 plays the first clip a second time";
    EXPECT_EQ(channel("Ohyeah1000000").restarts(), 0);
}

// Death saves, then ends the run, then counts itself; the count reaches the store next time.
TEST_F(BallRun, deathHappensOnceAndSavesBeforeCounting) {
    loadRun();
    startRun();
    auto& gm = component<GameManager>("tag:GameManager");
    placeBall({4000, 0});
    ball().rb->velocity = {800, -300};
    frames(1);
    EXPECT_EQ(engine().time.timeScale, 0);
    EXPECT_EQ(ball().rb->velocity, (Vec2{0, 0}));
    EXPECT_TRUE(object("Canvas/GameOverPanel").activeSelf());
    EXPECT_EQ(gm.gameData.deaths, 1);
    // With nothing stored the fallback "0" parses to a number, and looking up a key in it throws,
    // so a missing save fails the test.
    const auto saved = nlohmann::json::parse(engine().prefs->getString("gameData", "0"));
    EXPECT_EQ(saved["deaths"], 0);
    EXPECT_TRUE(engine().prefs->has("ballItemStates"));
    EXPECT_FALSE(channel("Theme1").isPlaying());
    // The ball still lies at ground height, so a death check that ran again would raise the count.
    frames(5);
    EXPECT_EQ(gm.gameData.deaths, 1);
}

TEST_F(BallRun, deathsStopAtTheLargestCount) {
    loadRun();
    startRun();
    auto& gm = component<GameManager>("tag:GameManager");
    // One more increment would overflow a signed int, which is undefined behaviour; the run must
    // still end while the count stays put.
    gm.gameData.deaths = std::numeric_limits<int>::max();
    placeBall({4000, 0});
    frames(1);
    EXPECT_TRUE(object("Canvas/GameOverPanel").activeSelf());
    EXPECT_EQ(gm.gameData.deaths, std::numeric_limits<int>::max());
}

namespace {
class Touchable final : public Component, public IActivableObject {
public:
    int effects = 0;
    void TriggerEffect() override { ++effects; }
};
}  // namespace

TEST_F(BallRun, onlyActivableObjectsGetTheirEffect) {
    loadRun();
    GameObject& thing = engine().createObject("Thing");
    auto& touchable = thing.addComponent<Touchable>();
    auto& trigger = thing.addComponent<CircleCollider2D>();
    trigger.isTrigger = true;
    // The handler is called directly, with no physics step. The same collider is passed both
    // times, so the tag alone decides the outcome.
    ball().OnTriggerEnter(trigger);
    EXPECT_EQ(touchable.effects, 0);
    thing.setTag("Activable");
    ball().OnTriggerEnter(trigger);
    EXPECT_EQ(touchable.effects, 1);
}

TEST_F(BallRun, rewindPlaysThePathBackwardsAndStopsWhenItRunsOut) {
    loadRun();
    startRun();
    frames(30);
    auto& rewind = component<BallScriptRewind>("tag:Player");
    const auto recorded = rewind.positions.size();
    ASSERT_GT(recorded, 10u);
    const float fallenTo = ball().transform().position().y;
    // The key is never released below, so the rewind can end only by using up its positions.
    engine().input.key(true);
    frames(1);
    EXPECT_TRUE(rewind.isRewinding);
    EXPECT_TRUE(ball().rb->isKinematic);
    frames(10);
    EXPECT_LT(rewind.positions.size(), recorded);
    EXPECT_GT(ball().transform().position().y, fallenTo + 20) << "the falling ball goes back up its path";
    frames(200);
    EXPECT_FALSE(rewind.isRewinding) << "an empty list ends the rewind";
    EXPECT_FALSE(ball().rb->isKinematic);
}
