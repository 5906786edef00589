// The swipe blade: a trail per swipe, and a collider that cuts only while the finger moves fast.

#include "../run/RunFixture.h"
#include "hazards/Blade.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"

TEST(BladeCut, thresholdScalesWithTheFrameTime) {
    Blade blade;
    struct Case {
        float distance, frame;
        bool cuts;
    } cases[] = {{0, 1.0f / 60, false}, {0.59f, 1.0f / 60, false}, {0.61f, 1.0f / 60, true},
                 {40, 1.0f / 60, true},  {0.29f, 1.0f / 30, false},  {0.31f, 1.0f / 30, true}};
    for (auto [distance, frame, cuts] : cases) EXPECT_EQ(blade.cuts(distance, frame), cuts) << distance << " in " << frame;
}

class BladeWorld : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        loadRun();
        startRun();
        object("Blade").setActive(true);  // as a ship ride does
        // A resting finger stays over the same world point only under a camera that stays,
        // so the ball the camera follows stays too.
        auto& ball = object("tag:Player");
        ball.getComponent<Rigidbody2D>()->gravityScale = 0;
        ball.getComponent<Rigidbody2D>()->velocity = {0, 0};
        frames(30);
        frames(1);
    }
    Blade& blade() { return component<Blade>("Blade"); }
    bool colliderOn() { return blade().circleCollider->enabled(); }
    TrailRenderer* trail() {
        return blade().currentBladeTrail ? blade().currentBladeTrail->getComponent<TrailRenderer>() : nullptr;
    }
    int trails() {
        int n = 0;
        for (const auto& o : engine().objects())
            if (o->name == "BladeTrail" && !o->destroyed()) ++n;
        return n;
    }
};

TEST_F(BladeWorld, aSwipeCutsOnlyWhileTheFingerMovesFastAndLeavesItsTrailBehind) {
    Vec2 finger{300, 300};
    engine().input.press(0, finger);
    frames(1);
    EXPECT_TRUE(blade().isCutting);
    EXPECT_FALSE(colliderOn()) << "the first frame cannot cut";
    ASSERT_NE(trail(), nullptr);
    EXPECT_EQ(blade().currentBladeTrail->parent(), &blade().gameObject());

    for (int i = 0; i < 3; ++i) {
        finger += Vec2{40, 10};
        engine().input.move(0, finger);
        frames(1);
    }
    EXPECT_TRUE(colliderOn());
    EXPECT_TRUE(trail()->enabled());
    const Vec2 world = Camera::main(engine())->screenToWorld({finger.x, finger.y, 0}).xy();
    EXPECT_NEAR((blade().transform().position().xy() - world).length(), 0, 1e-2f) << "the blade is under the finger";

    frames(1);  // the finger rests
    EXPECT_FALSE(colliderOn());
    EXPECT_FALSE(trail()->enabled());

    GameObject* left = blade().currentBladeTrail;
    engine().input.releaseAt(0);
    frames(1);
    EXPECT_FALSE(blade().isCutting);
    EXPECT_FALSE(colliderOn());
    EXPECT_EQ(left->parent(), nullptr) << "the trail stays where it is";
    EXPECT_EQ(trails(), 1);
    frames(125);
    EXPECT_EQ(trails(), 0) << "gone 2 s after the swipe";
}

// A finger pressed before the ride and lifted during it finds no trail of its own.
TEST_F(BladeWorld, aReleaseWithoutALiveTrailDoesNothing) {
    object("Blade").setActive(false);
    engine().input.press(0, {300, 300});
    frames(1);
    object("Blade").setActive(true);
    engine().input.releaseAt(0);
    frames(1);
    EXPECT_FALSE(blade().isCutting);
    EXPECT_EQ(trails(), 0);

    engine().input.press(0, {300, 300});
    frames(1);
    engine().input.releaseAt(0);
    frames(1);
    engine().input.press(0, {320, 300});
    frames(1);
    EXPECT_EQ(trails(), 2) << "each swipe its own trail";
}

// A ride that ends in the middle of a swipe ends the swipe: the trail stays behind and fades,
// and the next ride starts with no trail and no cut under way.
TEST_F(BladeWorld, putAwayMidSwipeItEndsTheSwipe) {
    engine().input.press(0, {300, 300});
    frames(1);
    engine().input.move(0, {340, 300});
    frames(1);
    GameObject* left = blade().currentBladeTrail;
    ASSERT_NE(left, nullptr);
    object("Blade").setActive(false);
    EXPECT_FALSE(blade().isCutting);
    EXPECT_EQ(blade().currentBladeTrail, nullptr);
    EXPECT_EQ(left->parent(), nullptr);
    EXPECT_TRUE(left->activeInHierarchy()) << "it fades where it was";
    frames(125);
    EXPECT_EQ(trails(), 0);

    object("Blade").setActive(true);
    engine().input.move(0, {380, 300});
    frames(1);
    EXPECT_FALSE(blade().isCutting) << "the old finger starts no cut";
    EXPECT_FALSE(colliderOn());
}
