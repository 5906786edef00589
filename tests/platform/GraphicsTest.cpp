// Trails and particles, driven by explicit frames and simulation steps.
#include "platform/Engine.h"
#include "platform/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class GraphicsTest : public ::testing::Test {
protected:
    GraphicsTest() : engine(INKROLL_CONTENT_DIR) { engine.random.seed(7); }
    // A burst of half-second particles, no emission after it, removed once its last one is gone.
    ParticleSystem& oneShot(const std::string& name, int burst) {
        // The reference is to a component owned by the engine. It dangles once the effect has
        // removed itself, so after that the tests look the object up by name only.
        auto& ps = engine.createObject(name).addComponent<ParticleSystem>();
        ps.burst = burst;
        ps.emissionRate = 0;
        ps.lifetime = 0.5f;
        ps.loop = false;
        ps.duration = 0;
        ps.destroyWhenDone = true;
        return ps;
    }
    Engine engine;
};

TEST_F(GraphicsTest, trailAddsWorldPointsAgesThemAndDropsOldOnes) {
    GameObject& parent = engine.createObject("Parent");
    // With this offset a local x of 50 is a world x of 150, so points kept in local coordinates
    // would fail the position checks.
    parent.transform().localPosition = {100, 50, 0};
    GameObject& ball = engine.createObject("Ball", &parent);
    auto& trail = ball.addComponent<TrailRenderer>();
    trail.time = 0.15f;
    const float dt = 0.0625f;  // exact in binary, so ages compare exactly
    for (int i = 0; i < 6; ++i) {
        // The ball moves before the frame, so each frame's new point lies at the new place. The
        // newest is at the back: x = 150 with age 0, then 140, then 130 with age 0.125. The point
        // at 120 would be 0.1875 old, beyond 0.15, and is gone.
        ball.transform().localPosition.x = 10.0f * static_cast<float>(i);
        engine.frame(dt);
    }
    // Points live while their age is within `time`: ages 0, 0.0625 and 0.125.
    ASSERT_EQ(trail.points().size(), 3u);
    EXPECT_EQ(trail.points().back().position, (Vec2{150, 50}));
    EXPECT_EQ(trail.points().front().position, (Vec2{130, 50}));
    EXPECT_FLOAT_EQ(trail.points().front().age, 0.125f);
    EXPECT_FLOAT_EQ(trail.points().back().age, 0);
}

TEST_F(GraphicsTest, trailAgesByGameTimeAndStopsWhenNotEmitting) {
    GameObject& ball = engine.createObject("Ball");
    auto& trail = ball.addComponent<TrailRenderer>();
    trail.time = 0.3f;
    engine.frame(0.1f);
    ball.transform().localPosition.x = 20;
    engine.frame(0.1f);
    ASSERT_EQ(trail.points().size(), 2u);

    engine.time.timeScale = 0;
    engine.frame(0.1f);
    EXPECT_FLOAT_EQ(trail.points().front().age, 0.1f) << "a frozen game does not age the trail";

    engine.time.timeScale = 1;
    // Both points are still within 0.3 s after the next frame, at ages 0.2 and 0.1, so a count of
    // two means that none was dropped and the move to 40 added none.
    trail.emitting = false;
    ball.transform().localPosition.x = 40;
    engine.frame(0.1f);
    EXPECT_EQ(trail.points().size(), 2u) << "no head point while not emitting";
    // Three more frames bring the ages to 0.5 and 0.4, past the limit of 0.3.
    for (int i = 0; i < 3; ++i) engine.frame(0.1f);
    EXPECT_TRUE(trail.points().empty());

    trail.emitting = true;
    // The oldest of the three new points is only 0.1 s old at the end, so none has expired and
    // Clear has something to remove.
    for (int i = 0; i < 3; ++i) {
        ball.transform().localPosition.x += 20;
        engine.frame(0.05f);
    }
    EXPECT_EQ(trail.points().size(), 3u);
    trail.Clear();
    EXPECT_TRUE(trail.points().empty());
}

TEST_F(GraphicsTest, particlesBurstThenEmitForTheirDurationAndDie) {
    GameObject& o = engine.createObject("Sparks");
    auto& ps = o.addComponent<ParticleSystem>();
    ps.burst = 5;
    ps.emissionRate = 10;
    ps.lifetime = 1;
    ps.loop = false;
    // Emission owes 0.54 * 10 = 5.4 particles, that is 5 whole ones. The value sits well away from
    // a whole count, so float rounding cannot tip the result.
    ps.duration = 0.54f;

    // 0.25 s at 10 a second gives 2.5, so 2 particles join the burst of 5.
    ps.Simulate(0.25f);
    EXPECT_EQ(ps.particles().size(), 7u) << "the burst and 2.5 seconds' worth of emission, rounded down";
    // At 0.9 s in total nothing has reached its life of 1 s yet, so the count is the burst of 5
    // plus all 5 emitted.
    ps.Simulate(0.65f);
    EXPECT_EQ(ps.particles().size(), 10u) << "emission stops after its duration";
    for (const auto& p : ps.particles()) EXPECT_LT(p.age, p.life);
    // The last particle was born before 0.54 s and is dead by 1.54 s; the clock now stands at 1.9
    // s.
    ps.Simulate(1.0f);
    EXPECT_TRUE(ps.particles().empty());
}

// A one-shot effect cloned at every pickup must not pile up over a long run.
TEST_F(GraphicsTest, oneShotEffectRemovesItselfOnlyAfterItsLastParticle) {
    auto& ps = oneShot("Puff", 4);
    GameObject& o = ps.gameObject();
    // Twenty frames are 0.33 s, short of the 0.5 s lifetime. The second twenty bring it to 0.67 s.
    for (int i = 0; i < 20; ++i) engine.frame(1.0f / 60);
    EXPECT_EQ(engine.find("Puff"), &o) << "particles still alive";
    EXPECT_FALSE(ps.particles().empty());
    for (int i = 0; i < 20; ++i) engine.frame(1.0f / 60);
    EXPECT_EQ(engine.find("Puff"), nullptr);
}

// An effect shown on a frozen world (a burst during the pause) plays out in real time.
TEST_F(GraphicsTest, anUnscaledOneShotEffectPlaysOutOnAFrozenWorld) {
    engine.time.timeScale = 0;
    // Sixty frames are a full second of real time, twice the particles' life. The scaled effect
    // stays because its time stands still; the unscaled one must be gone.
    for (bool unscaled : {false, true}) {
        auto& ps = oneShot("Burst", 6);
        GameObject& o = ps.gameObject();
        ps.unscaledTime = unscaled;
        for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
        EXPECT_EQ(engine.find("Burst") != nullptr, !unscaled) << unscaled;
        // The scaled effect never finishes here, so it is destroyed by hand. Left behind, it would
        // be found under the same name in the second pass.
        if (!unscaled) engine.destroy(o);
        engine.frame(1.0f / 60);
    }
}

TEST_F(GraphicsTest, loopingParticlesEmitByGameTimeInUpdate) {
    GameObject& o = engine.createObject("Smoke");
    auto& ps = o.addComponent<ParticleSystem>();
    ps.emissionRate = 20;
    ps.lifetime = 10;
    // Half a second at 20 a second makes 10. With a 10 s lifetime none dies meanwhile, and the
    // tolerance of one absorbs rounding in the summed time steps.
    for (int i = 0; i < 10; ++i) engine.frame(0.05f);
    EXPECT_NEAR(static_cast<float>(ps.particles().size()), 10.0f, 1.0f);
    engine.time.timeScale = 0;
    std::size_t frozen = ps.particles().size();
    for (int i = 0; i < 10; ++i) engine.frame(0.05f);
    EXPECT_EQ(ps.particles().size(), frozen);
}

TEST_F(GraphicsTest, particlesFlyWithinTheConeAroundTheObjectsUpAndSpin) {
    struct Case {
        float objectRotation, spread;
    };
    // Without spread each particle must fly exactly along the object's up direction; a spread of
    // 60 allows 30 degrees to either side.
    for (Case c : {Case{0, 0}, Case{90, 0}, Case{30, 60}}) {
        GameObject& o = engine.createObject("Sparks");
        o.transform().localPosition = {5, 7, 0};
        o.transform().localRotation = c.objectRotation;
        auto& ps = o.addComponent<ParticleSystem>();
        ps.burst = 30;
        ps.emissionRate = 0;
        ps.speed = 100;
        ps.spread = c.spread;
        ps.startRotation = 15;
        ps.rotationOverLifetime = 90;
        ps.Simulate(0.5f);
        ASSERT_EQ(ps.particles().size(), 30u);
        // Up is a quarter turn counter-clockwise from the x axis: rotation 0 gives (0, 1) and
        // rotation 90 gives (-1, 0).
        float up = (c.objectRotation + 90) * kDegToRad;
        for (const auto& p : ps.particles()) {
            EXPECT_NEAR(p.velocity.length(), 100, 1e-3f);
            // The dot product with the unit up vector, divided by the speed of 100, is the cosine
            // of the angle between them. For a spread of 60 it must be at least cos 30, about
            // 0.866.
            float along = (p.velocity.x * std::cos(up) + p.velocity.y * std::sin(up)) / 100;
            EXPECT_GE(along, std::cos(c.spread / 2 * kDegToRad) - 1e-4f) << c.objectRotation << " " << c.spread;
            // Particles start at the object's position and fly straight at constant speed, so
            // position follows from velocity and age alone.
            Vec2 expected = Vec2{5, 7} + p.velocity * p.age;
            EXPECT_NEAR(p.position.x, expected.x, 1e-2f);
            EXPECT_NEAR(p.position.y, expected.y, 1e-2f);
            EXPECT_NEAR(p.rotation, 15 + 90 * p.age, 1e-3f);
        }
    }
}

TEST_F(GraphicsTest, wideSpreadFollowsTheSeed) {
    auto directions = [&](std::uint32_t seed) {
        // Seeded anew before each emitter is created, so two calls with the same seed start from
        // the same state and must agree exactly.
        engine.random.seed(seed);
        GameObject& o = engine.createObject("Sparks");
        auto& ps = o.addComponent<ParticleSystem>();
        ps.burst = 8;
        ps.emissionRate = 0;
        ps.Simulate(0.02f);
        std::vector<Vec2> v;
        for (const auto& p : ps.particles()) v.push_back(p.velocity);
        return v;
    };
    std::vector<Vec2> a = directions(1), b = directions(1), c = directions(2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace

namespace {

// Draws of the shared generator after a few frames with or without a shedding emitter.
std::vector<int> drawsAfterFrames(bool withParticles) {
    // A fresh engine for each call, so the two runs share only the seed and the number of frames.
    // Any draw the emitter took from the shared generator would shift the numbers that follow.
    Engine engine(INKROLL_CONTENT_DIR);
    engine.random.seed(11);
    if (withParticles) {
        auto& ps = engine.createObject("Snow").addComponent<ParticleSystem>();
        ps.emissionRate = 600;
        ps.burst = 20;
    }
    for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(engine.random.draw(0, 1000000));
    return draws;
}

}  // namespace

TEST(ParticleDraws, decorationsLeaveTheGamesGeneratorAlone) {
    EXPECT_EQ(drawsAfterFrames(true), drawsAfterFrames(false)) << "a seed gives the same run with or without effects";
}

TEST_F(GraphicsTest, emissionIsBoundedAndANegativeRateOwesNothing) {
    GameObject& o = engine.createObject("Burst");
    auto& ps = o.addComponent<ParticleSystem>();
    ps.lifetime = 10;
    ps.maxParticles = 50;
    ps.emissionRate = 5000;
    // The rate asks for 5000 particles in this second, and none can die within it, so only
    // maxParticles holds the count at 50.
    ps.Simulate(1);
    EXPECT_EQ(ps.particles().size(), 50u);

    GameObject& s = engine.createObject("Snow");
    auto& snow = s.addComponent<ParticleSystem>();
    snow.lifetime = 10;
    snow.emissionRate = -100;  // a rate from x / 3000 behind the start
    // If the negative rate were summed up, it would leave a debt of 200 particles, and the second
    // at rate 10 below would emit nothing.
    snow.Simulate(2);
    snow.emissionRate = 10;
    snow.Simulate(1);
    EXPECT_EQ(snow.particles().size(), 10u) << "the time at a negative rate left no debt to pay back";
}
