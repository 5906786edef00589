// The ball powers: the gravity each sets as the ball's base, what a firing changes and for
// how long, and what overlapping firings do.

#include "PowerWorld.h"
#include "platform/Engine.h"
#include "powers/Babushka.h"
#include "powers/Bambata.h"
#include "powers/JahwisJoy.h"
#include "powers/Kushage.h"
#include "powers/LightStorm.h"
#include "powers/MobyDick.h"
#include "powers/PowerRegistry.h"
#include "powers/Romulan.h"
#include "powers/Zei.h"
#include "spawning/Spawner.h"

#include <vector>

// Puts each ball into a freshly loaded run, fires its power and checks gravity, transparency,
// velocity, sounds and the power count after simulated time. runWith has to come first in a test,
// because the helpers look their objects up in the loaded scene. After it, moving sets the speed a
// power may judge by, fire fills the gauge and presses the button, and seconds or frames lets the
// routines run at 60 frames a second. LineBoost adds hand-made contacts and Bounce adds access to
// the two places where bounciness is kept.
class Powers : public PowerWorld {};

// The ball template's own gravity scale, kept by the powers that keep it.
constexpr float kTemplateGravity = 10;

// Samples each timed effect on both sides of its end. Babushka goes from 15 to 100, is still at
// 100 after 2.7 s, and must be back at 15 after 2.9 s, which pins its 2.8 s to within a tenth of a
// second.
TEST_F(Powers, eachPowerSetsItsBaseGravityChangesItWhenFiredAndReturnsToIt) {
    struct Case {
        const char* ball;
        float base;
        float fired;     // gravity scale just after the firing
        float firedAlpha;
        float duration;  // seconds of game time until it is back; 0: nothing to come back from
    } cases[] = {
        {"Zei", 8, -20, 0.5f, 6},
        {"LightStorm", kTemplateGravity, kTemplateGravity, 1, 0},
        {"Babushka", 15, 100, 0.5f, 2.8f},
        {"Bambata", 15, 20, 0.5f, 3},
        {"JahwisJoy", kTemplateGravity, kTemplateGravity, 0.5f, 4.5f},
        {"Romulan", 10, 10, 1, 0},
    };
    for (const auto& c : cases) {
        runWith(c.ball);
        EXPECT_FLOAT_EQ(ball().gravityStart, c.base) << c.ball;
        EXPECT_FLOAT_EQ(gravity(), c.base) << c.ball;
        const int before = countPower();  // a reload of the run keeps the count
        fire();
        EXPECT_EQ(countPower(), before + 1) << c.ball;
        EXPECT_TRUE(tank().IsEmpty()) << c.ball;
        EXPECT_FLOAT_EQ(gravity(), c.fired) << c.ball;
        EXPECT_FLOAT_EQ(alpha(), c.firedAlpha) << c.ball;
        if (c.duration > 0) {
            seconds(c.duration - 0.1f);
            EXPECT_FLOAT_EQ(gravity(), c.fired) << c.ball << " still on";
            EXPECT_FLOAT_EQ(alpha(), c.firedAlpha) << c.ball << " still on";
        }
        // For a case of duration 0 this is only 0.2 s after the firing, and it shows that no late
        // routine disturbs gravity or alpha.
        seconds(0.2f);
        EXPECT_FLOAT_EQ(gravity(), c.base) << c.ball << " over";
        EXPECT_FLOAT_EQ(alpha(), 1) << c.ball << " over";
    }
}

// These two do not fit the table above: the dash ends at a distance, not after a time, and the
// thrust ball counts no firing.
TEST_F(Powers, dashAndThrustBallsSetTheirBaseGravity) {
    for (const char* name : {"Kushage", "MobyDick"}) {
        runWith(name);
        EXPECT_FLOAT_EQ(ball().gravityStart, 10) << name;
        EXPECT_FLOAT_EQ(gravity(), 10) << name;
    }
}

// The base gravity a power set is where the ball's own effects return.
TEST_F(Powers, invincibilityEndsOnThePowersBaseGravity) {
    runWith("Zei");
    // The ball acts on the flag during a frame, so one has to pass before gravity reads 0.
    ball().invincibleObject = true;
    frames(1);
    EXPECT_EQ(gravity(), 0);
    seconds(5.1f);
    EXPECT_FLOAT_EQ(gravity(), Zei::kBaseGravity);
}

TEST_F(Powers, onlyAPowerNameAttachesAPower) {
    for (const char* name : {"Zei", "LightStorm", "Kushage", "MobyDick", "Babushka", "Bambata", "JahwisJoy", "Romulan"})
        EXPECT_TRUE(powers::isPower(name)) << name;
    // The match is on the exact name: "zei" fails where "Zei" passes, and being some other class
    // of the game is not enough.
    for (const char* name : {"Energy", "BallScript", "zei", "", "Canon"}) EXPECT_FALSE(powers::isPower(name)) << name;

    // The first load only provides an inventory to edit. The equipped item's name is read while
    // the scene loads, so the edit must come before the second load.
    loadRun();
    inventory().equipedBall->powerScriptName = "Energy";  // a registered class, not a power
    loadRun();
    EXPECT_EQ(ball().powerComponent(), nullptr);
    EXPECT_EQ(object("tag:Player").getComponent("Energy"), nullptr) << "nothing is attached";
    // Asks by interface, so a power of another class attached by mistake would be found too.
    EXPECT_EQ(object("tag:Player").getComponents<IPower>().size(), 0u);
}

TEST_F(Powers, aFullGaugeFiresOnceAndTheNextPressShowsTheHint) {
    runWith("Zei");
    fire();
    EXPECT_EQ(countPower(), 1);
    EXPECT_EQ(plays("FullBar"), 1);
    ball().Power();  // the gauge is empty now
    EXPECT_EQ(countPower(), 1);
    EXPECT_EQ(plays("FullBar"), 1);
    EXPECT_TRUE(object("Canvas/EnergyHint").activeSelf());
}

TEST_F(Powers, aSecondGravityFiringIsEndedByTheFirstOnesRoutineAndAgainByItsOwn) {
    runWith("Zei");
    fire();
    seconds(4);
    fire();
    EXPECT_EQ(countPower(), 2);
    // 240 frames and 126 more make 366, just past the first firing's 360, while the second firing
    // is only 126 frames old.
    seconds(2.1f);  // 6 s after the first firing
    EXPECT_FLOAT_EQ(gravity(), Zei::kBaseGravity);
    EXPECT_FLOAT_EQ(alpha(), 1);
    // Gravity is already back at its base, so the second routine's ending could not be seen unless
    // the value is disturbed first.
    ball().rb->gravityScale = -20;  // as if something reversed it again
    seconds(3.9f);  // 6 s after the second firing
    EXPECT_FLOAT_EQ(gravity(), Zei::kBaseGravity);
}

TEST_F(Powers, impulseIsLargerForABallAtMostAtTheSpeedLimit) {
    // Speed is |x| + |y|, so {600, -400} counts as exactly 1000 and still gets the larger impulse,
    // {1000.1, 0} is just over, and {0, -3000} shows that falling counts as much as rolling.
    struct Case {
        Vec2 v;
        Vec2 impulse;
    } cases[] = {{{1000, 0}, {5000, 12000}}, {{600, -400}, {5000, 12000}}, {{1000.1f, 0}, {3000, 6000}}, {{0, -3000}, {3000, 6000}}};
    runWith("LightStorm");
    for (const auto& c : cases) {
        moving(c.v);
        // Restarts add up over the cases, so each one compares with the count taken just before
        // its own firing.
        const int sounds = plays("Accelerateur");
        fire();
        // No frame runs between the firing and this check, so drag and gravity have not touched
        // the sum: {600, -400} becomes exactly {5600, 11600}.
        EXPECT_EQ(ball().rb->velocity, c.v + c.impulse) << c.v.x << "," << c.v.y;
        EXPECT_EQ(plays("Accelerateur") - sounds, 1);
    }
}

TEST_F(Powers, dashPushesEveryFrameUntilItsEndThenLeavesLevelAtTheFiringSpeed) {
    runWith("Kushage");
    moving({800, -300});
    fire();
    Kushage& k = power<Kushage>();
    EXPECT_TRUE(k.boosting);
    EXPECT_TRUE(ball().isInvisible);
    EXPECT_EQ(gravity(), 0);
    EXPECT_FLOAT_EQ(alpha(), 0.2f);
    // |800| + |-300| = 1100. The ball stands at x = 0, so the end position below equals the whole
    // dash length.
    EXPECT_FLOAT_EQ(k.iniSpeed, 1100);
    EXPECT_FLOAT_EQ(k.nextPos, 7500);

    const float vx = ball().rb->velocity.x;
    frames(1);
    EXPECT_GT(ball().rb->velocity.x, vx + 200) << "one push of 250 a frame, less the drag";

    // Fired again during the dash: the dash's own speed, and the end moves on.
    seconds(0.3f);
    // If the first dash were already over, the next firing would start a fresh one and the checks
    // below would prove nothing about overlapping.
    ASSERT_TRUE(k.boosting);
    // Taken before the second firing, because the dash goes on changing the measured speed, which
    // is no longer the 1100 of the first firing.
    const float dashSpeed = ball().speed;
    const float x = ball().transform().position().x;
    fire();
    EXPECT_FLOAT_EQ(k.iniSpeed, dashSpeed);
    EXPECT_FLOAT_EQ(k.nextPos, x + Kushage::kDashLength);

    ball().isInvisible = true;  // a ride began meanwhile: the dash's end ends it too
    // At most 600 frames, ten seconds of game time: a dash that never ends fails the test instead
    // of hanging it.
    int guard = 600;
    while (k.boosting && --guard > 0) frames(1);
    ASSERT_GT(guard, 0);
    // The ball moves in whole frame steps, so it usually passes the end position instead of
    // landing on it.
    EXPECT_GE(ball().transform().position().x, k.nextPos);
    EXPECT_FALSE(ball().isInvisible);
    // The exit speed is the one stored by the second firing, not 1100 and not what the pushes
    // built up, and the vertical part is dropped.
    EXPECT_EQ(ball().rb->velocity, (Vec2{dashSpeed, 0}));
    EXPECT_FLOAT_EQ(gravity(), Kushage::kBaseGravity);
    EXPECT_FLOAT_EQ(alpha(), 1);
}

// The same button press takes a third of the gauge here and leaves the rest, where the other
// powers empty it and raise the count.
TEST_F(Powers, thrustBallNeverFiresItsPower) {
    runWith("MobyDick");
    fire();
    EXPECT_EQ(countPower(), 0);
    EXPECT_NEAR(tank().fill(), 2.0f / 3, 1e-5f) << "a third spent on the thrust";
}

// Contacts are built by hand and passed straight to OnCollisionEnter, so a test chooses the exact
// velocity at the contact without the simulation altering it.
class LineBoost : public PowerWorld {
protected:
    // Makes a new untagged object on each call, so a test keeps the reference and sets the tag
    // itself.
    GameObject& line() { return engine().createObject("line"); }
    // Fills in the object that was hit and nothing else. The pointer is borrowed: the object must
    // outlive the contact.
    Collision contactWith(GameObject& o) {
        Collision c;
        c.gameObject = &o;
        return c;
    }
};

TEST_F(LineBoost, pushesOnlyOnLineContactsWhileBoosted) {
    runWith("Babushka");
    Babushka& b = power<Babushka>();
    GameObject& drawn = line();
    drawn.setTag("Line");
    GameObject& other = engine().createObject("cloud");
    other.setTag("Activable");

    moving({500, -700});
    b.OnCollisionEnter(contactWith(drawn));
    EXPECT_EQ(ball().rb->velocity, (Vec2{500, -700})) << "not boosted yet";

    fire();
    EXPECT_EQ(plays("Accelerateur"), 0) << "the firing is silent";
    struct Case {
        // At speed 1000 the push is {2200, -500}, giving {2700, -1000} from {500, -500}. At 1200
        // it is {1200, -300}, giving {2100, -600} from {900, -300}.
        Vec2 v;
        bool line;
        Vec2 after;
    } cases[] = {
        {{500, -500}, true, {2700, -1000}},     // speed exactly 1000: the larger push
        {{900, -300}, true, {2100, -600}},      // above 1000
        {{300, -200}, false, {300, -200}},      // not a line
    };
    for (const auto& c : cases) {
        moving(c.v);
        const int sounds = plays("Accelerateur");
        b.OnCollisionEnter(contactWith(c.line ? drawn : other));
        EXPECT_EQ(ball().rb->velocity, c.after) << c.v.x;
        EXPECT_EQ(plays("Accelerateur") - sounds, c.line ? 1 : 0);
    }
    // The cases above ran no frames, so this counts from the firing and passes the 2.8 s of the
    // boost by a tenth.
    seconds(2.9f);
    EXPECT_FALSE(b.isBoosted);
    moving({500, -500});
    b.OnCollisionEnter(contactWith(drawn));
    EXPECT_EQ(ball().rb->velocity, (Vec2{500, -500})) << "the boost is over";
}

TEST_F(LineBoost, aSecondFiringIsEndedByTheFirstOnesRoutine) {
    runWith("Babushka");
    fire();
    seconds(2);
    fire();
    // 2.9 s after the first firing but only 0.9 s after the second, which on its own would have
    // lasted until 4.8 s.
    seconds(0.9f);
    EXPECT_FALSE(power<Babushka>().isBoosted);
    EXPECT_FLOAT_EQ(gravity(), Babushka::kBaseGravity);
}

class Bounce : public PowerWorld {
protected:
    float bounciness() { return ball().getComponent<CircleCollider2D>()->sharedMaterial.bounciness; }
    // Returns the entry in the inventory's own list, so later changes by the power show through
    // it. An unknown name throws and fails the test.
    BallItem& item(const std::string& name) {
        for (auto& i : inventory().ballItems)
            if (i.powerScriptName == name) return i;
        throw std::runtime_error("no ball " + name);
    }
};

TEST_F(Bounce, theBallsOwnMaterialAndItsColliderTakeEachBounciness) {
    runWith("Bambata");
    // Bounciness is held twice, in the inventory item and in the ball's collider, and the two must
    // agree at each stage.
    EXPECT_FLOAT_EQ(item("Bambata").matphy.bounciness, Bambata::kBounciness);
    EXPECT_FLOAT_EQ(bounciness(), Bambata::kBounciness);
    fire();
    EXPECT_FLOAT_EQ(item("Bambata").matphy.bounciness, Bambata::kBoostedBounciness);
    EXPECT_FLOAT_EQ(bounciness(), Bambata::kBoostedBounciness);
    EXPECT_EQ(plays("FullBar"), 1);
    seconds(3.1f);
    EXPECT_FLOAT_EQ(bounciness(), Bambata::kBounciness);
    EXPECT_FLOAT_EQ(item("Bambata").matphy.bounciness, Bambata::kBounciness);
}

// A run that ends during the boost leaves the material bouncy: the next run with this ball
// starts from the normal bounciness, and another ball keeps its own material.
TEST_F(Bounce, aRunEndedDuringTheBoostLeavesNoOtherRunBouncy) {
    runWith("Bambata");
    fire();
    const float zeiBounciness = item("Zei").matphy.bounciness;
    // No frame has run since the firing, so the boost's own ending never got the chance to restore
    // the material.
    runWith("Zei");
    EXPECT_FLOAT_EQ(bounciness(), zeiBounciness);
    EXPECT_LT(bounciness(), 1);
    runWith("Bambata");
    EXPECT_FLOAT_EQ(bounciness(), Bambata::kBounciness);
}

// The simulation sees the new bounciness: the ball dropped on a line comes back up faster than
// it fell while boosted, and slower without the boost.
TEST_F(Bounce, theSimulationBouncesAsTheMaterialSays) {
    // Returns the speed just after the bounce divided by the speed just before it, so above 1 the
    // ball gains and below 1 it loses.
    auto rebound = [this](bool boosted) {
        runWith("Bambata");
        if (boosted) fire();
        GameObject& floor = engine().createObject("floor");
        floor.setTag("Line");
        floor.addComponent<EdgeCollider2D>().setPoints({{-2000, 900000}, {2000, 900000}});
        placeBall({0, 900300});
        moving({0, -1500});
        float falling = 0;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            // Updated each falling frame, because gravity adds to the starting 1500 during the 300
            // units of fall and only the last value is the impact speed.
            if (ball().rb->velocity.y < 0) falling = -ball().rb->velocity.y;
            if (ball().rb->velocity.y > 0) return ball().rb->velocity.y / falling;
        }
        // No bounce within 60 frames gives 0, which fails the lower bound of either check below.
        return 0.0f;
    };
    EXPECT_GT(rebound(true), 1.1f);
    const float normal = rebound(false);
    EXPECT_GT(normal, 0.6f);
    EXPECT_LT(normal, 0.9f);
}

TEST_F(Powers, invisibilityJumpsOnEachTapOnlyWhileItsOwn) {
    runWith("JahwisJoy");
    JahwisJoy& j = power<JahwisJoy>();
    // One tap takes two frames, one held and one released, so that the next call counts as a new
    // press.
    auto tapFrame = [this] {
        engine().input.press(0, {5, 5});
        frames(1);
        engine().input.releaseAt(0);
        frames(1);
    };
    ball().isInvisible = true;  // a ride, not the power
    moving({0, 0});
    // Without gravity a missing jump leaves the vertical velocity at exactly 0, where a falling
    // ball would blur the check.
    ball().rb->gravityScale = 0;
    tapFrame();
    EXPECT_EQ(ball().rb->velocity.y, 0) << "no jump without the power";

    ball().isInvisible = false;
    fire();
    EXPECT_TRUE(ball().isInvisible);
    EXPECT_TRUE(j.power);
    EXPECT_EQ(plays("Accelerateur"), 0) << "the firing is silent";
    tapFrame();
    EXPECT_GT(ball().rb->velocity.y, 500) << "a slow ball jumps by 600";
    EXPECT_EQ(plays("Accelerateur"), 1);
    tapFrame();
    EXPECT_EQ(plays("Accelerateur"), 2) << "every tap";

    // With the four frames of the two taps, 274 frames have passed since the firing, just past the
    // 270 of its 4.5 s.
    seconds(4.5f);
    EXPECT_FALSE(ball().isInvisible);
    EXPECT_FALSE(j.power);
    EXPECT_FLOAT_EQ(alpha(), 1);
    tapFrame();
    EXPECT_EQ(plays("Accelerateur"), 2);
}

TEST_F(Powers, creatorPicksSixKindsByTheSecondDrawTheGoldenBoostOrNothing) {
    runWith("Romulan");
    const Spawner& s = component<Spawner>("tag:Player");
    struct Case {
        // With c at 92 the kind still follows k, at 93 there is nothing, and at 94 and 99 it is
        // the golden boost, for k = 0 and k = 5 alike.
        int c, k;
        const Template* t;
    } cases[] = {
        {0, 0, s.dedown}, {50, 1, s.accelerateur}, {92, 2, s.boost}, {10, 3, s.trigger}, {10, 4, s.encre},
        {10, 5, s.canon}, {93, 0, nullptr},        {94, 0, s.boostOr}, {99, 5, s.boostOr},
    };
    for (const auto& c : cases) EXPECT_EQ(Romulan::pick(s, c.c, c.k), c.t) << c.c << " " << c.k;
    // The place is 450 ahead plus a fiftieth of the speed: 100 + 450 = 550 at rest, and 5000 / 50
    // = 100 more at speed 5000. The height is kept.
    EXPECT_EQ(Romulan::placeAhead({100, 200, 0}, 0), (Vec3{550, 200, 0}));
    EXPECT_EQ(Romulan::placeAhead({100, 200, 0}, 5000), (Vec3{650, 200, 0}));
}

TEST_F(Powers, creatorMakesAPickupAheadOfTheBallWithTheBurstThere) {
    runWith("Romulan");
    placeBall({1000, 1e6f});
    moving({2500, 0});
    // New objects are appended to the engine's list, so those from this index on were made by the
    // firing.
    const std::size_t before = engine().objects().size();
    fire();
    EXPECT_EQ(plays("FullBar"), 1);
    EXPECT_TRUE(tank().IsEmpty());
    std::vector<GameObject*> made;
    for (std::size_t i = before; i < engine().objects().size(); ++i) made.push_back(engine().objects()[i].get());
    ASSERT_GE(made.size(), 1u) << "the burst at least";
    // Only roots are compared, as children may stand at an offset from their parent. The lead is
    // 2500 / 50 + 450 = 500, so they stand at x = 1500.
    for (GameObject* o : made)
        if (!o->parent()) EXPECT_EQ(o->transform().position(), (Vec3{1000 + 50 + 450, 1e6f, 0})) << o->name;
}
