// The ball's timed status effects: each starts when the ball sees its request and ends by
// setting fixed values, whatever else is running.

#include "run/BallScript.h"

#include "RunFixture.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"

#include <cmath>

// Sets request flags on the ball and steps frames to find when each timed effect begins and ends,
// above all when two overlap. SetUp opens the run, lifts the ball far up and keeps its starting
// gravity as the base that later checks compare with. Each wait stops shortly before an expected
// end and then steps past it.
class StatusEffects : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        loadRun();
        startRun();
        // High enough that no effect outlasts the fall.
        ball().transform().setPosition(Vec3{0, 1e6f, 0});
        base = ball().gravityStart;
        // With a base of 0, three times the base would equal the base and the gravity checks would
        // prove nothing.
        ASSERT_GT(base, 0);
    }
    BallScript& ball() { return component<BallScript>("tag:Player"); }
    float gravity() { return ball().rb->gravityScale; }
    Vec3 scale() { return ball().transform().localScale; }
    float alpha() { return ball().getComponent<SpriteRenderer>()->color.a; }
    // Rounded, because a float product just under a whole number would otherwise lose a frame; 4.9
    // s gives 294 frames.
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }

    float base = 0;
};

TEST_F(StatusEffects, invincibilityWhileGrownEndsWithTheBaseGravityNotThreeTimesIt) {
    ball().growUp = true;
    frames(1);
    EXPECT_EQ(scale(), (Vec3{6, 6, 1}));
    EXPECT_FLOAT_EQ(gravity(), 3 * base);

    ball().invincibleObject = true;
    frames(1);
    EXPECT_EQ(gravity(), 0);
    EXPECT_TRUE(ball().isInvisible);
    EXPECT_FLOAT_EQ(alpha(), 0.5f);
    EXPECT_FALSE(ball().invincibleObject) << "the request is consumed";

    seconds(4.9f);
    EXPECT_TRUE(ball().isInvisible);
    seconds(0.2f);  // invincibility over
    EXPECT_FALSE(ball().isInvisible);
    EXPECT_FLOAT_EQ(alpha(), 1);
    EXPECT_FLOAT_EQ(gravity(), base);
    EXPECT_EQ(scale(), (Vec3{6, 6, 1})) << "still grown";

    // By the end of this wait 487 frames have passed since the one that started the growth, a
    // little over 8 s.
    seconds(3);  // growth over, 8 s after it began
    EXPECT_EQ(scale(), (Vec3{2, 2, 1}));
    EXPECT_FLOAT_EQ(gravity(), base);
}

TEST_F(StatusEffects, growthWhileInvincibleStaysWeightlessUntilAnEffectEnds) {
    ball().invincibleObject = true;
    frames(1);
    ball().growUp = true;
    frames(1);
    EXPECT_EQ(gravity(), 0) << "three times nothing";
    EXPECT_EQ(scale(), (Vec3{6, 6, 1}));
    // Invincibility began a frame before the growth, so it is 301 frames old here and over, while
    // the growth still has 3 s to go.
    seconds(5);
    EXPECT_FALSE(ball().isInvisible);
    EXPECT_FLOAT_EQ(gravity(), base) << "the end of invincibility sets the base gravity on a grown ball";
    seconds(3);
    EXPECT_EQ(scale(), (Vec3{2, 2, 1}));
}

TEST_F(StatusEffects, aSecondMagnetIsCutShortByTheFirstOnesTimer) {
    ball().aimantRange = 1000;
    ball().aimante = true;
    ball().growUp = true;  // in the same frame: both start
    frames(1);
    EXPECT_FALSE(ball().aimante);
    EXPECT_EQ(scale(), (Vec3{6, 6, 1}));
    seconds(2);
    ball().aimantRange = 1000;
    ball().aimante = true;
    frames(1);
    // The first magnet is now 295 frames old, about 4.9 s. The next 12 frames take it past 5 s,
    // when the second has run only about 3.1 s.
    seconds(2.9f);
    EXPECT_EQ(ball().aimantRange, 1000);
    seconds(0.2f);  // 5 s after the first magnet
    EXPECT_EQ(ball().aimantRange, 100);
}

TEST_F(StatusEffects, effectsWaitWhileTheGameIsFrozen) {
    ball().invincibleObject = true;
    frames(1);
    engine().time.timeScale = 0;
    // These 600 frames add nothing to the timer: the full 5 s of game time must still pass after
    // the thaw.
    seconds(10);
    EXPECT_TRUE(ball().isInvisible);
    engine().time.timeScale = 1;
    seconds(4.9f);
    EXPECT_TRUE(ball().isInvisible);
    seconds(0.2f);
    EXPECT_FALSE(ball().isInvisible);
}

TEST_F(StatusEffects, theCannonExitEndsHalfASecondAfterTheFirstFrameThatSawIt) {
    ball().isOut = true;
    // The flag stays set during the wait, so each frame sees it again; that must not restart the
    // half second. 27 frames fall short of it and 33 exceed it.
    seconds(0.45f);
    EXPECT_TRUE(ball().isOut);
    seconds(0.1f);
    EXPECT_FALSE(ball().isOut);
}
