// The power button: its indicator's readiness and what a press does (BallScript::Power),
// including the thrust ball that spends a third of the gauge per press.
#include "../pickups/PickupWorld.h"

#include "meta/Achievements.h"
#include "meta/Inventory.h"
#include "platform/Animator.h"
#include "platform/Ui.h"
#include "run/EnergyTank.h"

// Checks when the power button offers the equipped ball's power and what a press does to the ball,
// the gauge and the hint. A test equips a ball by name, sets the gauge and either runs a frame to
// let the indicator follow or calls Power directly through press. The world stands still in these
// tests, so the ball keeps the speed and velocity a test or a press gives it, while frames still
// count real time for the hint.
class PowerButton : public PickupWorld {
protected:
    EnergyTank& tank() { return *object("Canvas/EnergyGauge").getComponent<EnergyTank>(); }
    Inventory& inventory() { return *engine().findWithTag("Inventory")->getComponent<Inventory>(); }
    Image& button() { return *object("Canvas/PowerButton").getComponent<Image>(); }
    Animator& animator() { return *object("Canvas/PowerButton").getComponent<Animator>(); }
    GameObject& hint() { return object("Canvas/EnergyHint"); }
    void equip(const std::string& ball) {
        // The equipped ball is a pointer into the inventory's own list, so that list must keep its
        // items in place while one is equipped. An unknown name leaves the former ball equipped.
        for (auto& item : inventory().ballItems)
            if (item.ballName == ball) inventory().equipedBall = &item;
    }
    // Every power but the thrust counts its firings.
    int fired() { return engine().findWithTag("Achievements")->getComponent<Achievements>()->countPower; }
    void press(float fill, float speed) {
        tank().energyTankSlider->setFillAmount(fill);
        // Starting from rest makes the velocity after the press equal to the impulse it gave. The
        // speed is a field of its own, set by hand because the strength of the thrust depends on
        // it.
        ball().rb->velocity = {0, 0};
        ball().speed = speed;
        ball().Power();
    }
};

TEST_F(PowerButton, indicatorLightsUpOnlyWhenThePowerCanFire) {
    const Color dim{0, 1, 1, 0.3f};
    // Tester needs the gauge at exactly 1, and even 0.99999 is not ready. MobyDick is ready above
    // a third, so 0.33 is refused and 0.34 accepted.
    struct Case {
        const char* ball;
        float fill;
        bool ready;
    } cases[] = {{"Tester", 0.9f, false}, {"Tester", 0.99999f, false}, {"Tester", 1, true}, {"MobyDick", 0.33f, false},
                 {"MobyDick", 0.34f, true}, {"MobyDick", 0, false},   {"MobyDick", 1, true}};
    EXPECT_FALSE(button().raycastTarget);
    bool wasReady = false;
    for (const auto& c : cases) {
        equip(c.ball);
        tank().energyTankSlider->setFillAmount(c.fill);
        button().color = {1, 1, 1, 1};  // as an animation would leave it
        frames(1);
        EXPECT_EQ(animator().enabled(), c.ready) << c.ball << " " << c.fill;
        if (!c.ready) EXPECT_EQ(button().color, dim) << c.ball << " " << c.fill;
        if (c.ready) EXPECT_EQ(button().color, (Color{1, 1, 1, 1})) << "the animation owns the colour";
        // Once set, this stays true: the fourth case is not ready, yet the button must still take
        // clicks because the third one was. That is what lets an early press reach the hint.
        wasReady = wasReady || c.ready;
        EXPECT_EQ(button().raycastTarget, wasReady) << "once clickable, always clickable";
    }
}

TEST_F(PowerButton, indicatorShowsTheEquippedPowerFromTheNextFrame) {
    equip("Tester");
    frames(1);
    EXPECT_EQ(button().shape, "star");
    equip("MobyDick");
    // No frame has run since the change, so the old shape must still be there.
    EXPECT_EQ(button().shape, "star");
    frames(1);
    EXPECT_EQ(button().shape, "triangle");
}

TEST_F(PowerButton, aFullGaugeFiresThePowerAndAnEarlyPressShowsTheHint) {
    equip("Tester");
    press(0.99999f, 0);
    EXPECT_EQ(fired(), 0);
    EXPECT_TRUE(hint().activeSelf());
    EXPECT_FALSE(button().enabled());
    // At 60 frames a second this is just past the one second that the hint stays.
    frames(61);
    EXPECT_FALSE(hint().activeSelf());
    press(1, 0);
    EXPECT_EQ(fired(), 1);
    EXPECT_FALSE(hint().activeSelf());
    EXPECT_EQ(ball().rb->velocity, (Vec2{0, 0})) << "only the thrust ball is pushed";
}

// The world is frozen: the hint still goes after one second of real time.
TEST_F(PowerButton, hintHidesAfterOneRealSecondEvenWhileFrozenAndBlocksANewHint) {
    ASSERT_EQ(engine().time.timeScale, 0);
    equip("Tester");
    press(0.5f, 0);
    frames(30);
    EXPECT_TRUE(hint().activeSelf());
    hint().setActive(false);
    press(0.5f, 0);
    EXPECT_FALSE(hint().activeSelf()) << "the disabled button starts no second hint";
    // The hint is raised by hand, so what hides it below can only be the routine of the first
    // press. That press is 61 frames old by then, while a second count begun at the later press
    // would stand at 31.
    hint().setActive(true);
    frames(31);
    EXPECT_FALSE(hint().activeSelf());
    EXPECT_TRUE(button().enabled());
}

TEST_F(PowerButton, thrustBallSpendsAThirdPerPressAboveAThird) {
    struct Case {
        float fill, speed;
        Vec2 impulse;  // zero: no thrust
        bool hint;
    } cases[] = {
        {0.33f, 0, {0, 0}, true},         {0.34f, 1500, {60, 3300}, true},
        {0.34f, 1500.1f, {20, 1600}, true}, {1, 1500, {60, 3300}, false},
        {1, 3000, {20, 1600}, false},
    };
    for (const auto& c : cases) {
        TearDown();  // a fresh world per case: the hint and its routine start clean
        SetUp();
        equip("MobyDick");
        // Only the difference in plays is compared, so sounds from before the press do not count.
        const int sounds = plays("Accelerateur");
        press(c.fill, c.speed);
        const bool thrust = c.impulse.x != 0;
        EXPECT_EQ(ball().rb->velocity, c.impulse) << c.fill << " at " << c.speed;
        EXPECT_EQ(plays("Accelerateur") - sounds, thrust ? 1 : 0) << c.fill;
        // A press spends 1000 of the 3000 units, so 0.34 drops to about 0.0067, while a refused
        // press leaves the gauge as it was.
        EXPECT_NEAR(tank().fill(), thrust ? c.fill - 1000.0f / 3000 : c.fill, 1e-6f) << c.fill;
        EXPECT_EQ(hint().activeSelf(), c.hint) << c.fill;
        EXPECT_EQ(fired(), 0) << "the thrust ball never fires its power";
    }
}
