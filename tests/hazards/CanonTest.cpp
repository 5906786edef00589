// Cannons: catching the ball, the aim fixed by the first release, the shot by the next press
// with a power set by the handle, the 8 s timeout, and what other objects flying in do.

#include "../run/RunFixture.h"
#include "hazards/Canon.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"

#include <cmath>

namespace {

int countNamed(Engine& engine, const std::string& name) {
    int n = 0;
    for (const auto& o : engine.objects())
        if (o->name == name && o->activeInHierarchy()) ++n;
    return n;
}

}  // namespace

class CanonWorld : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        loadRun();
        startRun();
        ball().transform().setPosition(Vec3{0, 1e6f, 0});
        frames(1);
    }
    BallScript& ball() { return component<BallScript>("tag:Player"); }
    Vec3 ballAt() { return ball().transform().position(); }
    int plays(const std::string& sound) { return component<AudioManager>("tag:AudioManager").find(sound)->source->restarts(); }
    // A pooled-looking cannon placed on the ball, which touches it in the next physics step.
    Canon& catchBall(float speed) {
        ball().rb->velocity = {speed, 0};
        ball().speed = speed;
        GameObject& o = engine().instantiate(engine().templateNamed("Canon"), ballAt());
        Canon& canon = *o.getComponent<Canon>();
        frames(2);
        return canon;
    }
    void tap(bool down) {
        if (down) engine().input.press(0, {5, 5});
        else engine().input.releaseAt(0);
    }
    bool aiming(Canon& c) { return c.rotationAnimator->enabled() && !c.handleAnimator->enabled(); }
    bool powering(Canon& c) { return !c.rotationAnimator->enabled() && c.handleAnimator->enabled(); }
};

TEST(CanonPower, handleThresholds) {
    struct Case {
        float handle, power;
    } cases[] = {{0, 25000}, {0.1f, 25000}, {0.2f, 25000}, {0.2001f, 17500}, {0.3f, 17500},
                 {0.4999f, 17500}, {0.5f, 10000}, {1, 10000}};
    for (auto [handle, power] : cases) EXPECT_EQ(Canon::power(handle), power) << handle;
}

TEST_F(CanonWorld, catchesTheBallHoldsItAndSwingsUntilTheFirstRelease) {
    Canon& canon = catchBall(3000);
    EXPECT_FLOAT_EQ(canon.currentSpeed, 3000);
    EXPECT_TRUE(ball().isInvisible);
    EXPECT_TRUE(canon.isTouched);
    EXPECT_TRUE(canon.barre->activeSelf());
    EXPECT_TRUE(aiming(canon));
    EXPECT_EQ(plays("Canon"), 1);

    const float before = canon.rotationAnimator->transform().rotation();
    frames(20);
    EXPECT_NE(canon.rotationAnimator->transform().rotation(), before) << "the barrel swings";
    EXPECT_EQ(ballAt(), canon.transform().position()) << "held at the centre";
    EXPECT_LT(ball().speed, 50) << "kept still";

    tap(true);  // a press before the first release does nothing
    frames(1);
    EXPECT_TRUE(aiming(canon));
    EXPECT_TRUE(canon.gameObject().activeSelf());

    tap(false);
    frames(1);
    ASSERT_TRUE(powering(canon));
    EXPECT_FLOAT_EQ(canon.direction, std::fmod(canon.rotationAnimator->transform().rotation() + 360, 360));
    const float handleX = canon.handler->transform().localPosition.x;
    frames(10);
    const float shown = canon.handler->transform().localPosition.x;
    EXPECT_NE(shown, handleX) << "the handle travels";
    frames(1);
    EXPECT_FLOAT_EQ(canon.multiplierHandle, std::fabs(shown)) << "where the player saw it";
}

// The release also fixes the aim when the finger was already down as the ball came in.
TEST_F(CanonWorld, aFingerHeldAsTheBallEntersFixesTheAimOnItsRelease) {
    tap(true);
    frames(1);
    Canon& canon = catchBall(500);
    EXPECT_TRUE(aiming(canon));
    tap(false);
    frames(1);
    EXPECT_TRUE(powering(canon));
}

TEST_F(CanonWorld, firesAlongTheAimWithTheHandlesPowerPlusTheEntrySpeedAndCancelsTheTimeout) {
    Canon& canon = catchBall(3000);
    tap(true), frames(1), tap(false), frames(1);  // the finger that was down lifts: aim fixed
    ASSERT_TRUE(powering(canon));
    const float direction = canon.direction;

    // The firing frame is frozen so that nothing but the shot changes the velocity.
    engine().time.timeScale = 0;
    ball().rb->velocity = {0, 0};
    canon.handler->transform().localPosition.x = -0.1f;  // read before the handle moves this frame
    tap(true);
    frames(1);
    const Vec2 v = ball().rb->velocity;
    EXPECT_NEAR(v.length(), 28000, 1) << "25000 for the handle near the centre, plus 3000 it came in with";
    EXPECT_NEAR(std::atan2(v.y, v.x), direction * 3.14159265f / 180, 1e-4f);
    EXPECT_FALSE(ball().isInvisible);
    EXPECT_TRUE(ball().isOut);
    EXPECT_FALSE(canon.gameObject().activeSelf());
    EXPECT_FALSE(canon.barre->activeSelf());
    EXPECT_FALSE(canon.rotationAnimator->enabled() || canon.handleAnimator->enabled());
    EXPECT_EQ(plays("Accelerateur"), 1);
    EXPECT_EQ(countNamed(engine(), "CanonShot"), 1);

    engine().time.timeScale = 1;
    tap(false);
    frames(9 * 60);
    EXPECT_EQ(countNamed(engine(), "CanonBlast"), 0) << "no explosion after a shot";
}

TEST_F(CanonWorld, explodesAfterEightSecondsAndLetsTheBallFall) {
    Canon& canon = catchBall(800);
    frames(static_cast<int>(7.8f * 60));
    EXPECT_TRUE(canon.gameObject().activeSelf());
    EXPECT_TRUE(ball().isInvisible);
    frames(30);
    EXPECT_FALSE(canon.gameObject().activeSelf());
    EXPECT_FALSE(canon.barre->activeSelf());
    EXPECT_FALSE(ball().isInvisible);
    EXPECT_EQ(countNamed(engine(), "CanonBlast"), 1);
    const float y = ballAt().y;
    frames(20);
    EXPECT_LT(ballAt().y, y) << "no longer held";
}

TEST_F(CanonWorld, aProjectileFlyingInIsRemovedAndLetsGoOfTheBall) {
    Canon& canon = catchBall(800);
    GameObject& shot = engine().createObject("shot");
    shot.setTag("Projectile");
    auto& collider = shot.addComponent<CircleCollider2D>();
    canon.OnTriggerEnter(collider);
    EXPECT_FALSE(shot.activeSelf());
    EXPECT_FALSE(canon.isTouched);
    // No longer pulled back, though still kept still while the barrel swings.
    ball().transform().setPosition(ballAt() + Vec3{40, 0, 0});
    frames(1);
    EXPECT_NE(ballAt(), canon.transform().position());
    EXPECT_LT(ball().speed, 50);
}

TEST_F(CanonWorld, aWeightlessBallIsNotPulledBack) {
    Canon& canon = catchBall(800);
    ball().rb->gravityScale = 0;
    ball().transform().setPosition(ballAt() + Vec3{40, 0, 0});
    frames(1);
    EXPECT_NE(ballAt(), canon.transform().position());
}

// Another pickup spawned on a cannon holding the ball: the cannon gives way and the ball, no
// longer held, can draw again.
TEST_F(CanonWorld, givingWayToAnotherPickupLetsTheBallGo) {
    struct Case {
        const char* other;
        bool staysActive;
    } cases[] = {{"Boost", false}, {"Canon", true}, {"Gold", true}};
    for (auto [other, stays] : cases) {
        Canon& canon = catchBall(800);
        GameObject& o = engine().instantiate(engine().templateNamed(other), ballAt() + Vec3{0, 5000, 0});
        canon.OnTriggerEnter(*o.getComponent<Collider>());
        EXPECT_EQ(canon.gameObject().activeSelf(), stays) << other;
        EXPECT_EQ(ball().isInvisible, stays) << other;
        o.setActive(false);
        canon.gameObject().setActive(false);
        ball().isInvisible = false;
    }
}
