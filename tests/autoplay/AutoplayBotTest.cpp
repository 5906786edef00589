// The bot plays as a player would: through the pointer only, it fires the equipped ball's
// power when it helps, and shoots a cannon at a good angle with the handle near the centre.

#include "../run/RunFixture.h"
#include "autoplay/AutoplayBot.h"
#include "hazards/Canon.h"
#include "hazards/Fusee.h"
#include "hazards/Vaisseau.h"
#include "meta/Achievements.h"
#include "meta/Inventory.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/BallChoice.h"
#include "run/BallScript.h"
#include "run/EnergyTank.h"

#include <cmath>

class BotWorld : public RunFixture {
protected:
    // The run with that ball, the start gate opened by the bot itself.
    void playWith(const std::string& ball) {
        bot = std::make_unique<AutoplayBot>(engine());
        engine().loadScene("SampleScene");
        frames(1);
        ASSERT_TRUE(equipBallNamed(engine(), ball));
        for (int i = 0; i < 4; ++i) step();
        ASSERT_TRUE(this->ball().play);
    }
    void step() {
        bot->act();
        frames(1);
    }
    // Some frames with the ball kept where it is and as it goes; the first lets the ball
    // measure its new speed before the bot looks.
    void keep(Vec2 at, Vec2 v, int n) {
        put(at, v), frames(1);
        for (int i = 0; i < n; ++i) put(at, v), step();
    }
    BallScript& ball() { return component<BallScript>("tag:Player"); }
    int countPower() { return component<Achievements>("tag:Achievements").countPower; }
    void put(Vec2 at, Vec2 v) {
        ball().transform().setPosition(Vec3{at.x, at.y, 0});
        ball().rb->velocity = v;
    }

    std::unique_ptr<AutoplayBot> bot;
};

TEST(BallChoice, aNameNoBallCarriesIsRefusedWithTheNames) {
    Engine engine(INKROLL_CONTENT_DIR);
    EXPECT_FALSE(equipBallNamed(engine, "Zei")) << "no inventory yet";
}

TEST_F(BotWorld, chosenBallIsTheOneTheRunDressesAndAnUnknownOneIsRefused) {
    playWith("Kushage");
    EXPECT_FLOAT_EQ(ball().gravityStart, 10);
    EXPECT_EQ(Inventory::equippedBall(engine())->powerScriptName, "Kushage");
    try {
        equipBallNamed(engine(), "Energy");
        FAIL() << "a class that is no ball";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Kushage"), std::string::npos) << e.what();
    }
}

// The default ball's push: fired when the gauge is full and the ball slow and low, not before.
TEST_F(BotWorld, firesTheImpulseWhenFullSlowAndLowOnly) {
    playWith("LightStorm");
    struct Case {
        float fill, y, vx;
        bool fires;
    } cases[] = {{0.9f, 1500, 300, false}, {1, 6000, 300, false}, {1, 1500, 2500, false}, {1, 1500, 300, true}};
    int fired = 0;
    for (auto [fill, y, vx, fires] : cases) {
        ball().energyTank->energyTankSlider->setFillAmount(fill);
        keep({ball().transform().position().x, y}, {vx, -50}, 40);  // strokes drawn meanwhile end
        if (fires) ++fired;
        EXPECT_EQ(countPower(), fired) << fill << " at " << y << " going " << vx;
    }
}

TEST_F(BotWorld, theThrustBallThrustsLowAndFalling) {
    playWith("MobyDick");
    ball().energyTank->energyTankSlider->setFillAmount(1);
    keep({ball().transform().position().x, 1200}, {400, -300}, 40);
    EXPECT_LT(ball().energyTank->fill(), 0.99f) << "thrusts spent";
    EXPECT_GE(bot->powerPresses(), 1);
    keep({ball().transform().position().x, 6000}, {400, -300}, 40);
    const int presses = bot->powerPresses();
    ball().energyTank->energyTankSlider->setFillAmount(1);
    keep({ball().transform().position().x, 6000}, {400, -300}, 40);
    EXPECT_EQ(bot->powerPresses(), presses) << "high up the thrust is kept for later";
}

TEST_F(BotWorld, aimsForwardAndUpAndFiresWithTheHandleNearTheCentre) {
    playWith("LightStorm");
    put({ball().transform().position().x, 8000}, {500, 0});
    GameObject& o = engine().instantiate(engine().templateNamed("Canon"), ball().transform().position());
    Canon& canon = *o.getComponent<Canon>();
    float aimed = -1, handle = -1;
    for (int i = 0; i < 8 * 60 && o.activeSelf(); ++i) {
        if (canon.handleAnimator && canon.handleAnimator->enabled()) aimed = canon.direction;
        handle = canon.multiplierHandle;
        step();
    }
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(bot->cannonShots(), 1);
    EXPECT_TRUE(ball().isOut) << "shot, not timed out";
    EXPECT_GT(aimed, 35);
    EXPECT_LT(aimed, 55);
    EXPECT_LE(handle, 0.2f) << "the strongest shot";
    EXPECT_GT(ball().rb->velocity.x, 10000);
    EXPECT_GT(ball().rb->velocity.y, 10000);
}

// A rocket ride low down climbs and one high up dives, then levels out; each ride and each
// cannon that held the ball counts once as met.
TEST_F(BotWorld, steersARocketIntoItsBandAndCountsTheRideOnce) {
    playWith("LightStorm");
    struct Case {
        float y;
        bool climbs;
    } cases[] = {{1200, true}, {14000, false}};
    int rides = 0;
    for (auto [y, climbs] : cases) {
        put({ball().transform().position().x, y}, {300, 0});
        GameObject& o = engine().instantiate(engine().templateNamed("Fusee"), ball().transform().position());
        Fusee& rocket = *o.getComponent<Fusee>();
        for (int i = 0; i < 40; ++i) step();
        ASSERT_TRUE(rocket.isTouched) << y;
        ++rides;
        EXPECT_EQ(bot->meetings().at("Fusee"), rides) << y;
        if (climbs) EXPECT_GT(rocket.direction, 20) << y;
        else EXPECT_LT(rocket.direction, -20) << y;
        for (int i = 0; i < 8 * 60 && o.activeSelf(); ++i) step();
        EXPECT_FALSE(o.activeSelf());
        EXPECT_EQ(bot->meetings().at("Fusee"), rides) << "once per ride";
    }
    EXPECT_EQ(bot->meetings().at("Vaisseau"), 0);
}

// Riding a ship, the bot swipes at a projectile coming at it and the blade cuts it.
TEST_F(BotWorld, swipesAtAProjectileComingAtTheShip) {
    playWith("LightStorm");
    put({ball().transform().position().x, 6000}, {300, 0});
    GameObject& o = engine().instantiate(engine().templateNamed("Vaisseau"), ball().transform().position());
    auto& ship = *o.getComponent<Vaisseau>();
    for (int i = 0; i < 10; ++i) step();
    ASSERT_TRUE(ship.isTouched);
    ASSERT_TRUE(ship.blade->activeSelf());
    GameObject& shot = engine().instantiate(engine().templateNamed("Projectile"),
                                            ball().transform().position() + Vec3{700, 250, 0});
    for (int i = 0; i < 90 && shot.activeSelf() && o.activeSelf(); ++i) step();
    EXPECT_FALSE(shot.activeSelf()) << "cut";
    EXPECT_TRUE(o.activeSelf()) << "before it reached the ship";
    EXPECT_TRUE(ball().isInvisible) << "the ride goes on";
    EXPECT_EQ(bot->meetings().at("Vaisseau"), 1);
}

// A small creature counts as met once it has fired at the ball, a big one once it has pinned
// itself in the view; each once per activation.
TEST_F(BotWorld, countsTheCreaturesThatFiredOrPinnedThemselvesOnce) {
    playWith("LightStorm");
    put({ball().transform().position().x, 30000}, {0, 0});
    ball().rb->gravityScale = 0;
    frames(1);
    const Vec3 b = ball().transform().position();
    GameObject& far = engine().instantiate(engine().templateNamed("Enn"), b + Vec3{0, 1800, 0});
    GameObject& near = engine().instantiate(engine().templateNamed("Enn"), b + Vec3{300, 100, 0});
    GameObject& big = engine().instantiate(engine().templateNamed("GrosEnn"), b + Vec3{200, 300, 0});
    for (int i = 0; i < 30; ++i) put(b.xy(), {0, 0}), step();
    EXPECT_EQ(bot->meetings().at("Enn"), 1) << "the one out of view has not fired";
    EXPECT_EQ(bot->meetings().at("GrosEnn"), 1);
    near.setActive(false);
    near.setActive(true);  // handed out again
    for (int i = 0; i < 10; ++i) put(b.xy(), {0, 0}), step();
    EXPECT_EQ(bot->meetings().at("Enn"), 2);
    EXPECT_EQ(bot->meetings().at("GrosEnn"), 1) << "once while it stays pinned";
    EXPECT_TRUE(far.activeSelf() && big.activeSelf());
}

// A fall too fast for the screen to show where it lands (the view has zoomed out on the way
// down): the line goes across the ball's path where the screen ends, in time, and high enough
// up to leave the ball room to roll on; the fall turns into forward speed. (Much faster than
// 11000 a fall passes the screen's lower half in less than the two frames a line needs to
// become solid, and nobody could catch it.)
TEST_F(BotWorld, catchesAFastFallHighEnoughToRollOn) {
    struct Case {
        float height;
        Vec2 v;
    } cases[] = {{9000, {200, -4300}}, {20000, {300, -9000}}, {30000, {1400, -11000}}, {20000, {3000, -9000}}};
    for (auto [height, v] : cases) {
        TearDown();  // a fresh run and bot per case
        SetUp();
        playWith("LightStorm");
        put({ball().transform().position().x, height}, v);
        frames(1);
        bool caught = false;
        for (int i = 0; i < 240 && !caught && !ball().dead(); ++i) {
            step();
            const Vec2 now = ball().rb->velocity;
            caught = now.x > -now.y && !ball().dead();
        }
        EXPECT_TRUE(caught) << height << " " << v.x << " " << v.y;
        EXPECT_GT(ball().transform().position().y, 1000) << height << " " << v.x << " " << v.y;
    }
}

// A slow ball high up (the drop at a run's start, the top of a climb) rolls on a line drawn
// under it at once instead of falling freely to be caught lower down.
TEST_F(BotWorld, aSlowBallHighUpGetsALineAtOnce) {
    struct Case {
        float height;
        Vec2 v;
    } cases[] = {{4000, {250, 0}}, {12000, {350, -50}}, {9000, {450, -100}}};
    for (auto [height, v] : cases) {
        TearDown();  // a fresh run and bot per case
        SetUp();
        playWith("LightStorm");
        put({ball().transform().position().x + 20000, height}, v);  // past the lines drawn so far
        frames(1);
        for (int i = 0; i < 60; ++i) step();
        // Falling freely for that second it would keep a little less than its forward speed.
        EXPECT_GT(ball().rb->velocity.x, v.x + 50) << height << " " << v.x << " " << v.y;
        EXPECT_GT(ball().transform().position().y, height - 600) << height << " " << v.x << " " << v.y;
    }
}
