// The run's scenery on the run scene: sky overlays, scrolling backdrops, distance and height
// marks, the record line, and the decorations that follow the ball.
#include "../run/RunFixture.h"

#include "platform/Audio.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"
#include "run/GameManager.h"
#include "scenery/AlphaBack.h"
#include "scenery/AlphaHigh.h"
#include "scenery/ParticleBall2.h"
#include "scenery/rotation.h"

#include <cmath>

// Checks how the scenery answers to the ball's position, speed and height. The colour, haze and
// spark formulas are static functions called directly; the rest is observed in the loaded run
// scene, which waits at its start gate until a test calls startRun. A test pins the ball
// somewhere, steps a frame or more and reads materials, particles, sounds or the number of live
// objects with a given name.
TEST(AlphaBack, bandsHoldStrictlyInsideTheirEdges) {
    struct Case {
        float x;
        bool inside;
        Color colour;
    } cases[] = {
        {50000, false, {}},           {100000, false, {}},           {100001, true, {0, 1, 1, 0.01f}},
        {199999, true, {0, 1, 1, 0.01f}}, {200000, false, {}},       {200001, true, {0, 1, 0, 0.02f}},
        {450000, true, {1, 0, 0, 0.04f}}, {650000, true, {0, 1, 1, 0.05f}}, {1050000, true, {1, 0, 1, 0.07f}},
        {1100000, false, {}},         {2000000, false, {}},          {-150000, false, {}},
    };
    for (auto c : cases) {
        // An edge belongs to no band: 199999 and 200001 get different colours, while 200000
        // between them gets none.
        auto got = AlphaBack::bandColour(c.x);
        ASSERT_EQ(got.has_value(), c.inside) << c.x;
        // Outside a band the result is empty and must not be dereferenced; the colour in such a
        // case is only a filler.
        if (c.inside) EXPECT_EQ(*got, c.colour) << c.x;
    }
}

TEST(AlphaHigh, hazeByHeight) {
    struct Case {
        float height, alpha;
    } cases[] = {{3000, 0.9f}, {6000, 0.5f}, {30000, 0.1f}, {3333.4f, 0.9f}, {1, 0.9f}, {0, 0.9f}, {-20, 0.9f}};
    // The expected values fit 3000 / height with a ceiling of 0.9: 6000 gives 0.5, 30000 gives
    // 0.1, and 3333.4 is about where the ceiling begins. Heights of zero and below also give 0.9,
    // so the division must not reach them unguarded.
    for (auto c : cases) EXPECT_NEAR(AlphaHigh::alphaAt(c.height), c.alpha, 1e-4f) << c.height;
}

class Scenery : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The gate stays closed here, so a test can also look at the scene before the run begins.
        loadRun();
    }
    GameObject& ball() { return object("tag:Player"); }
    Rigidbody2D& body() { return *ball().getComponent<Rigidbody2D>(); }
    // Holds the ball where a test puts it, moving at `velocity` for the scripts that read it.
    void pin(Vec3 at, Vec2 velocity = {0, 0}) {
        // Without gravity the ball keeps the given velocity, and physics steps still carry it
        // along. Tests with a speed therefore compare with the ball's current position, not with
        // the pinned one.
        body().gravityScale = 0;
        body().velocity = velocity;
        ball().transform().setPosition(at);
    }
    GameManager& gm() { return component<GameManager>("tag:GameManager"); }
    AudioSource& sound(const char* name) { return *component<AudioManager>("tag:AudioManager").find(name)->source; }
    Material& material(const std::string& path) { return component<QuadRenderer>(path).material; }
    int countNamed(const std::string& name) {
        int n = 0;
        for (const auto& o : engine().objects())
            if (o->name == name && !o->destroyed() && o->activeInHierarchy()) ++n;
        return n;
    }
};

TEST_F(Scenery, distanceTintKeepsItsColourOnABandEdge) {
    startRun();
    EXPECT_EQ(material("DistanceTint").color.a, 0) << "clear before the first band";
    // 150000 is in the middle of the first band, so the tint takes that band's colour.
    pin({150000, 3000, 0});
    frames(1);
    EXPECT_EQ(material("DistanceTint").color, (Color{0, 1, 1, 0.01f}));
    // 200000 belongs to no band. The tint must then keep what it had, not turn clear.
    pin({200000, 3000, 0});
    frames(2);
    EXPECT_EQ(material("DistanceTint").color, (Color{0, 1, 1, 0.01f})) << "exactly on the edge nothing changes";
}

TEST_F(Scenery, hazeFollowsTheBallsHeightEveryFrameEvenPaused) {
    startRun();
    // Frozen time holds the ball at its pin, yet the haze must still be worked out anew each
    // frame.
    engine().time.timeScale = 0;
    pin({500, 6000, 0});
    frames(1);
    EXPECT_NEAR(material("SkyHaze").color.a, 0.5f, 1e-5f);
    pin({500, 30000, 0});
    frames(1);
    EXPECT_NEAR(material("SkyHaze").color.a, 0.1f, 1e-5f);
}

TEST_F(Scenery, backdropsScrollTheSameWayWhicheverWayTheBallGoes) {
    startRun();
    auto stepOffsets = [&](Vec2 velocity) {
        pin({5000, 3000, 0}, velocity);
        // Copied before the frames run, since material() returns a reference and the scripts move
        // the offset behind it.
        const Vec2 clouds = material("Clouds").textureOffset, stars = material("Stars").textureOffset;
        frames(1);  // one physics step of 0.02 s at most per frame of 1/60 s, or none
        // Two frames last about 0.033 s, longer than one physics step of 0.02 s, so each
        // measurement contains at least one step.
        frames(1);
        return std::pair{material("Clouds").textureOffset - clouds, material("Stars").textureOffset - stars};
    };
    auto [rightClouds, rightStars] = stepOffsets({1100, -550});
    // Both signs are reversed from the first call. Equal offsets therefore show that the scroll
    // depends on the size of the speed and not on its direction.
    auto [leftClouds, leftStars] = stepOffsets({-1100, 550});
    EXPECT_GT(rightClouds.x, 0) << "the far backdrop runs against the ball";
    EXPECT_LT(rightClouds.y, 0);
    EXPECT_NEAR(leftClouds.x, rightClouds.x, 1e-6f);
    EXPECT_NEAR(leftClouds.y, rightClouds.y, 1e-6f);
    EXPECT_NEAR(leftStars.x, rightStars.x, 1e-6f);
    // Per physics step: x speed / 5500 for the clouds, / 5000 for the stars.
    EXPECT_NEAR(rightStars.x / rightClouds.x, 5500.0f / 5000.0f, 1e-3f);
}

TEST_F(Scenery, aDistanceMarkRidesWithTheBallAndBurstsWhenReached) {
    startRun();
    ASSERT_EQ(countNamed("Mark50000"), 1);
    // The speed is purely vertical, so the ball stays 1000 short of the mark while its height
    // changes.
    pin({49000, 3200, 0}, {0, 800});
    frames(3);
    const Vec3 mark = object("Mark50000").transform().position();
    EXPECT_EQ(mark.x, 50000);
    // At 800 a second a step of 0.02 s moves the ball 16 units, so a tolerance of 20 lets the mark
    // lag by one step.
    EXPECT_NEAR(mark.y, ball().transform().position().y, 20) << "it follows the ball's height";
    EXPECT_EQ(mark.z, ball().transform().position().z - 2);
    EXPECT_GT(material("Mark50000").textureOffset.y, 0) << "its stripes run with the vertical speed";

    // This pin also sets the speed back to zero, so the ball stands exactly one unit short. The
    // next one puts it exactly on the mark, which already counts as reached.
    pin({49999, 3000, 0});
    frames(1);
    EXPECT_EQ(countNamed("Mark50000"), 1);
    EXPECT_EQ(countNamed("MarkBurst"), 0);
    pin({50000, 3000, 0});
    frames(1);
    EXPECT_EQ(countNamed("Mark50000"), 0) << "gone in the first frame at 50000";
    EXPECT_EQ(countNamed("MarkBurst"), 1) << "and burst where it stood";
    EXPECT_EQ(countNamed("Mark100000"), 1);
}

TEST_F(Scenery, heightMarksFollowTheBallAlongAndStay) {
    startRun();
    pin({123456, 7000, 0}, {900, 0});
    frames(3);
    const Vec3 mark = object("Height5000").transform().position();
    // A step at 900 a second is 18 units, so 40 leaves room for a lag of two steps.
    EXPECT_NEAR(mark.x, ball().transform().position().x, 40);
    EXPECT_EQ(mark.y, 5000);
    // From 7000 to 4000 the ball passes the mark at 5000, which, unlike a distance mark, must
    // survive it.
    pin({123456, 4000, 0});
    frames(2);
    EXPECT_EQ(countNamed("Height5000"), 1) << "crossing a height mark leaves it";
}

TEST_F(Scenery, withoutARecordTheRecordLineGoesAtOnce) {
    // The fixture's store is new, so there is no record. The line has to be gone after the two
    // frames of SetUp, with the gate still closed.
    EXPECT_EQ(countNamed("RecordLine"), 0);
}

TEST_F(Scenery, theRecordLineStandsAtTheRecordAsTheRunBeganAndPlaysTheFanfare) {
    gm().gameData.highscoreImpulsePower = 23456;  // the equipped ball's own record
    gm().gameData.highscoreGravityPower = 90000;  // another ball's record does not count
    // The scene is loaded again once the records are set, because the line takes its place from
    // the record as the run begins; the first load had none.
    engine().loadScene("SampleScene");
    frames(2);
    ASSERT_EQ(countNamed("RecordLine"), 1);
    startRun();
    // Stopping short of 23456 lets the achievements for this distance sound before the fanfare is
    // counted.
    pin({23000, 3000, 0});
    frames(3);  // achievements earned on the way sound their own fanfare first
    EXPECT_EQ(object("RecordLine").transform().position().x, 23456);
    gm().gameData.highscoreImpulsePower = 30000;
    frames(1);
    EXPECT_EQ(object("RecordLine").transform().position().x, 23456) << "read once, when the run began";

    // The same sound serves other events, so the check is for exactly one more start than this
    // count and not for a total.
    const int tadas = sound("Tada").restarts();
    pin({23455, 3000, 0});
    frames(1);
    EXPECT_EQ(countNamed("RecordLine"), 1);
    EXPECT_EQ(sound("Tada").restarts(), tadas);
    pin({23456, 3000, 0});
    frames(1);
    EXPECT_EQ(countNamed("RecordLine"), 0);
    EXPECT_EQ(sound("Tada").restarts(), tadas + 1);
    EXPECT_EQ(countNamed("GoldenPuff"), 1);
}

TEST_F(Scenery, onlyTheEquippedBallsSparksStayAndTheyNeedSpeed) {
    EXPECT_TRUE(object("SparksLightStorm").activeSelf());
    for (const char* other : {"SparksZei", "SparksBambata", "SparksKushage"}) EXPECT_FALSE(object(other).activeSelf()) << other;
    struct Case {
        float speed, rate;
    } cases[] = {{0, 0}, {800, 0}, {800.5f, 800.5f / 150}, {1500, 10}};
    // The threshold itself is excluded: 800 emits nothing, while anything faster emits speed /
    // 150. The rate therefore jumps from 0 to about 5.3 just above 800 and reaches 10 at 1500.
    for (auto c : cases) EXPECT_NEAR(ParticleBall2::emissionFor(c.speed), c.rate, 1e-4f) << c.speed;
    startRun();
    pin({500, 3000, 0}, {1500, 0});
    frames(1);
    const Vec3 at = object("SparksLightStorm").transform().position();
    // The ball is drawn at its physics position plus an offset between steps. Sparks placed at the
    // bare physics position would appear to slip against it.
    const float drawn = ball().transform().position().x + drawOffset(ball()).x;
    EXPECT_NEAR(at.x, drawn, 1e-3f) << "the sparks follow the ball where it is drawn";
    EXPECT_NEAR(object("Halo").transform().position().x, drawn, 1e-3f) << "and so does the halo";
    // If the offset were zero here, the two checks above could not tell the drawn position from
    // the physics one.
    EXPECT_NE(drawn, ball().transform().position().x) << "the ball is drawn between its steps here";
}

TEST_F(Scenery, snowThickensWithDistance) {
    auto& snow = *object("Ball/Snow").getComponent<ParticleSystem>();
    struct Case {
        float x, rate;
    } cases[] = {{0, 0}, {30000, 10}, {300000, 100}};
    for (auto c : cases) {
        // The rate is x / 3000, so 30000 gives 10. The run is never started in this test: the snow
        // must follow the position even at the gate.
        pin({c.x, 3000, 0});
        frames(1);
        EXPECT_NEAR(snow.emissionRate, c.rate, 1e-3f) << c.x;
    }
}

TEST_F(Scenery, aSpinnerDoublesWithASecondClickOnAndStopsOnClickOffOrAFrozenWorld) {
    GameObject& star = engine().createObject("Spinner");
    startRun();
    auto& spin = star.addComponent<rotation>();
    spin.zRotation = 1;
    auto turnedOver = [&](int n) {
        // Only the change over the n frames is returned, so turns left from earlier steps do not
        // count.
        const float before = star.transform().localRotation;
        frames(n);
        return star.transform().localRotation - before;
    };
    // 60 frames are one second, about 60 turns of zRotation 1 each. The tolerance of 3 allows for
    // turns that fall just before or after the window.
    const float one = turnedOver(60);  // spinning from its creation
    EXPECT_NEAR(one, 60, 3) << "one turn per 0.0167 s of game time";
    // This starts a second series beside the one running since creation, so the star turns twice
    // as fast.
    spin.clickOn();
    EXPECT_NEAR(turnedOver(60), 2 * one, 3);
    engine().time.timeScale = 0;
    EXPECT_EQ(turnedOver(30), 0) << "frozen with the world";
    engine().time.timeScale = 1;
    spin.clickOff();
    EXPECT_EQ(turnedOver(30), 0) << "clickOff stops both series";
    // Switching the object off and on must not bring back a series that clickOff ended: the next
    // clickOn gives the single speed, not the double.
    star.setActive(false);
    star.setActive(true);
    spin.clickOn();
    EXPECT_NEAR(turnedOver(60), one, 3);
    star.setActive(false);
    EXPECT_EQ(turnedOver(30), 0);
}

TEST_F(Scenery, theDustStepsWithThePhysicsAndStandsStillWhenFrozen) {
    auto& dust = *object("Ball/Dust").getComponent<ParticleSystem>();
    startRun();
    // Half a second gives the dust time to appear; with no particles the comparison below would
    // pass without checking anything.
    frames(30);
    EXPECT_GT(dust.particles().size(), 0u);
    engine().time.timeScale = 0;
    // A copy, so the frozen frames can be compared with it particle by particle; equal sizes are
    // asserted before any index is used.
    const auto before = dust.particles();
    frames(30);
    ASSERT_EQ(dust.particles().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(dust.particles()[i].age, before[i].age);
}

TEST_F(Scenery, aFallenBallLeavesItsTombPlayingOnTheFrozenGameOverScreen) {
    startRun();
    pin({3000, 300, 0});
    frames(2);
    EXPECT_EQ(countNamed("Tomb"), 0) << "no tomb before the fall";
    // Height 0 exactly already counts as a fall, whereas 300 above did not.
    pin({3000, 0, 0});
    frames(1);
    ASSERT_EQ(engine().time.timeScale, 0) << "the run is over";
    ASSERT_EQ(countNamed("Tomb"), 1);
    GameObject& tomb = *engine().find("Tomb");
    // The ball still lies at height 0 in these frames, so they would show a second tomb if each
    // frame at the line made one.
    frames(2);
    EXPECT_EQ(countNamed("Tomb"), 1) << "one death, one tomb";
    EXPECT_NEAR(tomb.transform().position().x, ball().transform().position().x, 1e-3f) << "on the ball";
    EXPECT_NEAR(tomb.transform().position().y, ball().transform().position().y, 1e-3f);

    // The list is held by reference so the later checks see it change, while the age and position
    // below are copied for comparison.
    const auto& sparks = tomb.getComponent<ParticleSystem>()->particles();
    ASSERT_FALSE(sparks.empty()) << "it bursts";
    const float age = sparks.front().age;
    const Vec2 at = sparks.front().position;
    // A tenth of a second is enough to show movement and short enough that there are still sparks
    // to look at.
    frames(6);
    ASSERT_FALSE(sparks.empty());
    EXPECT_GT(sparks.front().age, age) << "it plays in real time on the frozen screen";
    EXPECT_NE(sparks.front().position, at);
    // Six seconds of real time is more than the tomb's 4 s, so only a count in game time explains
    // that it is still there.
    frames(6 * 60);
    EXPECT_TRUE(sparks.empty()) << "and fades";
    EXPECT_TRUE(tomb.child("Smoke")->getComponent<ParticleSystem>()->particles().empty());
    EXPECT_EQ(countNamed("Tomb"), 1) << "its 4 s are game time: it waits while the world is frozen";

    engine().time.timeScale = 1;
    // The count really begins at the thaw: 3 s is too early, and the 90 frames after it bring the
    // total to 4.5 s.
    frames(3 * 60);
    EXPECT_EQ(countNamed("Tomb"), 1);
    frames(90);
    EXPECT_EQ(countNamed("Tomb"), 0) << "gone 4 s of game time after it showed";
}
