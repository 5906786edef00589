// The in-run readouts on the run scene: speed colours, the distance shine, the floating
// labels over the ball, the distance label, the height gauge and the trail.
#include "../run/RunFixture.h"

#include "hud/DistanceIG.h"
#include "hud/SpeedColour.h"
#include "meta/Achievements.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "run/BallScript.h"
#include "run/EnergyTank.h"
#include "run/GameManager.h"

#include <nlohmann/json.hpp>

// Checks what the player reads during a run by driving the state behind it and looking at the
// result some frames later. Two table tests call applySpeedColour and DistanceIG::shines directly,
// with no scene. The others run on a started run scene: a test pins the ball or gives it a
// position and a velocity, hands a pickup to its trigger handler, steps frames at 60 to the second
// and then compares texts, active flags and positions. Several set the time scale to 0, which
// stops physics steps and game time while frames go on, to tell apart what follows the one and the
// other.
TEST(SpeedColour, stepsAndTheirExactBoundaries) {
    // No speed band yields `before`, so a colour left alone cannot be mistaken for one that was
    // painted.
    const Color white{1, 1, 1, 1}, yellow{1, 1, 0, 1}, orange{1, 0.5f, 0, 1}, red{1, 0, 0, 1}, before{0.2f, 0.3f, 0.4f, 1};
    // The bands leave out their own limits: 999.9 is white and 1000.1 yellow, but exactly 1000
    // keeps whatever colour was there, and so do 2000, 3000, 4000 and the 9000 above the last
    // band.
    struct Case {
        float speed;
        Color expected;  // `before` when the colour must stay
    } cases[] = {
        {0, white},        {999.9f, white}, {1000, before},  {1000.1f, yellow}, {1999.9f, yellow}, {2000, before},
        {2000.1f, orange}, {2999, orange},  {3000, before},  {3000.1f, red},    {3999.9f, red},    {4000, before},
        {9000, before},
    };
    for (auto c : cases) {
        Color colour = before;
        applySpeedColour(colour, c.speed);
        EXPECT_EQ(colour, c.expected) << c.speed;
    }
}

// The cases fit a remainder by 100000 that keeps the sign of x, with 1000 as the upper limit. So
// 200500 leaves 500 and shines, 250500 leaves 50500 and does not, and -150000 leaves -50000, which
// lies under the limit and shines.
TEST(DistanceShine, windowByRemainderWithTheSignOfX) {
    struct Case {
        float x;
        bool shines;
    } cases[] = {
        {0, true},        {1000, true},     {1001, false},     {99999, false}, {100000, true},
        {100999, true},   {101001, false},  {200500, true},    {250500, false}, {-5, true},     {-99999, true},
        {-150000, true},
    };
    for (auto c : cases) EXPECT_EQ(DistanceIG::shines(c.x), c.shines) << c.x;
}

// Gives each test a run that has already started, with helpers to hold the ball still, deliver a
// pickup and let time pass.
class Readouts : public RunFixture {
protected:
    // The run starts here, so a test begins with the start's distance label still up and its 3.5
    // seconds already counting.
    void SetUp() override {
        RunFixture::SetUp();
        loadRun();
        startRun();
    }
    GameObject& ball() { return object("tag:Player"); }
    BallScript& ballScript() { return component<BallScript>("tag:Player"); }
    // Holds the ball still where a test puts it.
    void pin(Vec3 at) {
        // Without gravity and velocity no physics step carries the ball away, which the position
        // checks to a thousandth need. Gravity is not put back, so the ball stays weightless until
        // the end of the test.
        ball().getComponent<Rigidbody2D>()->gravityScale = 0;
        ball().getComponent<Rigidbody2D>()->velocity = {0, 0};
        ball().transform().setPosition(at);
    }
    // A touch of a pooled-style clone of a pickup template, as a contact delivers it.
    void touch(const std::string& templateName) {
        // The clone appears far from where the tests keep the ball, so the one touch is the call
        // made below and not a contact of the engine's own.
        GameObject& pickup = engine().instantiate(engine().templateNamed(templateName), Vec3{-5000, -5000, 0});
        // The clone lives through one frame before the touch. The touch itself comes after that
        // frame, so callers run another one before they look at the label.
        frames(1);
        ballScript().OnTriggerEnter(*pickup.getComponentInChildren<Collider>());
    }
    GameObject& label(const char* name) { return object(std::string("Ball/") + name); }
    // The added half rounds to the nearest frame, since the cast alone would cut a product such as
    // 35.999 down to 35. These are frames, so at time scale 0 they pass without any game time.
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    void expectAt(GameObject& o, Vec3 at) {
        const Vec3 p = o.transform().position();
        EXPECT_NEAR(p.x, at.x, 1e-3f);
        EXPECT_NEAR(p.y, at.y, 1e-3f);
        EXPECT_NEAR(p.z, at.z, 1e-3f);
    }
};

TEST_F(Readouts, onlyTheLatestLabelShowsForItsOwnWhile) {
    pin({500, 3000, 0});
    touch("Gold");
    frames(1);
    EXPECT_TRUE(label("GoldLabel").activeSelf());
    // The expected number is read from the achievements' own count, so the test does not depend on
    // how much one gold pickup gives.
    EXPECT_EQ(label("GoldLabel").getComponentInChildren<Text>()->text,
              std::to_string(component<Achievements>("tag:Achievements").gainedGold));
    // The gold label is now about half a second old and would stay up to 0.8 s by itself, so its
    // absence after the next touch is the ink's doing.
    seconds(0.5f);
    touch("Ink");
    frames(1);
    EXPECT_FALSE(label("GoldLabel").activeSelf()) << "the newer pickup's label replaces it";
    EXPECT_TRUE(label("InkLabel").activeSelf());
    // By now some 1.1 s have passed since the gold. A hide left over from the gold label would
    // have struck about 0.3 s after the ink and taken the ink label with it.
    seconds(0.6f);
    EXPECT_TRUE(label("InkLabel").activeSelf()) << "0.8 s count from the ink's own pulse";
    seconds(0.3f);
    EXPECT_FALSE(label("InkLabel").activeSelf());
    EXPECT_FALSE(label("GoldLabel").activeSelf());
}

TEST_F(Readouts, aSecondPulseOfTheSameLabelStartsItsTimeAgain) {
    pin({500, 3000, 0});
    touch("Energy");
    seconds(0.6f);
    touch("Energy");
    // This is 1.2 s after the first touch but 0.6 s after the second, so the label is still up
    // only if the second touch restarted its 0.8 s.
    seconds(0.6f);
    EXPECT_TRUE(label("EnergyLabel").activeSelf());
    seconds(0.3f);
    EXPECT_FALSE(label("EnergyLabel").activeSelf());
}

TEST_F(Readouts, labelsStandHigherOverAGrownBall) {
    pin({500, 3000, 0});
    touch("Gold");
    frames(1);
    // The label stands 20 over the ball's centre and one unit away in depth; over the grown ball
    // below, the 20 becomes 40.
    expectAt(label("GoldLabel"), {500, 3020, 1});
    // The flag gets a frame to take effect before the next touch raises the label.
    ballScript().growUp = true;
    frames(1);
    touch("Gold");
    frames(1);
    expectAt(label("GoldLabel"), {500, 3040, 1});
    // The lossy scale includes the scales of the parents, so it measures the label as it appears
    // over the ball and not its own local factor.
    EXPECT_NEAR(label("GoldLabel").transform().lossyScale().x, 1.8f, 1e-4f) << "shrunk while the ball is grown";
}

TEST_F(Readouts, labelsStayUprightOverARollingBall) {
    pin({500, 3000, 0});
    // The label is a child of the ball, so a quarter turn of the ball would swing the text to its
    // side unless the label undoes the turn.
    ball().transform().setRotation(90);
    touch("Gold");
    frames(1);
    GameObject& text = *label("GoldLabel").child("Text");
    EXPECT_NEAR(label("GoldLabel").transform().rotation(), 0, 1e-3f);
    EXPECT_NEAR(text.transform().position().x, 500, 1e-3f) << "the text stands over the ball, not beside it";
    EXPECT_GT(text.transform().position().y, 3020);
}

TEST_F(Readouts, energyLabelReadsTheStageOrKeepsItsText) {
    auto& tank = component<EnergyTank>("tag:EnergyTank");
    auto& text = *label("EnergyLabel").getComponentInChildren<Text>();
    label("EnergyLabel").setActive(true);
    // An empty gauge and exactly 0.6 match no stage here. This label reads FULL at 1, where the
    // canvas text checked in the energy stage tests reads 3/3.
    struct Case {
        float fill;
        const char* text;  // nullptr: unchanged
    } cases[] = {{0, nullptr}, {0.3f, "1/3"}, {0.6f, nullptr}, {0.61f, "2/3"}, {1, "FULL"}};
    for (auto c : cases) {
        // The marker is written anew for each case, so a text left by the case before cannot pass
        // for a fresh one.
        text.text = "before";
        tank.energyTankSlider->setFillAmount(c.fill);
        label("EnergyLabel").setActive(true);
        frames(1);
        EXPECT_EQ(text.text, c.text ? c.text : "before") << c.fill;
    }
}

TEST_F(Readouts, stepDrivenReadoutsHoldWhilePausedFrameDrivenOnesFollow) {
    // A float holds 12345.5 exactly, so this is a true half: its even neighbour is 12346, while
    // cutting the fraction off would give 12345.
    pin({12345.5f, 3000, 0});
    frames(2);
    auto& distance = component<Text>("Canvas/Distance");
    EXPECT_EQ(distance.text, "12346") << "rounded, halves to even";
    EXPECT_EQ(component<Text>("Canvas/DistanceText").text, "12346m");
    label("GoldLabel").setActive(true);

    engine().time.timeScale = 0;
    // The ball moves while the world is paused, so every readout that changes from here on must be
    // following frames and not physics steps.
    ball().transform().setPosition(Vec3{20000, 5000, 0});
    frames(3);
    EXPECT_EQ(distance.text, "12346") << "no physics steps while paused";
    EXPECT_EQ(component<Slider>("Canvas/HeightGauge").value(), 5000) << "the height gauge follows every frame";
    expectAt(label("GoldLabel"), {20000, 5020, 1});
    // These 120 frames are two seconds of real time and none of game time, so the label's 0.8 s do
    // not run out.
    seconds(2);
    EXPECT_TRUE(label("GoldLabel").activeSelf()) << "its 0.8 s are game time";
}

TEST_F(Readouts, theDistanceReadoutIsTheScoreEveryFrameAndAtTheFallTheSavedOne) {
    // Fast to the right, so one physics step moves the ball some 90 units: a readout one step
    // behind the score could not pass for it.
    ball().transform().setPosition(Vec3{5000.3f, 900, 0});
    ball().getComponent<Rigidbody2D>()->velocity = {4500, -2500};
    auto& distance = component<Text>("Canvas/Distance");
    // From here on this local hides the fixture's label() helper, so the test reaches the objects
    // by their canvas paths.
    auto& label = component<Text>("Canvas/DistanceText");  // still up: the run is under 3.5 s old
    const GameManager& gm = component<GameManager>("tag:GameManager");
    int frame = 0, labelled = 0;
    // The loop ends when the fall stops time or after 120 frames, and the assertion after it tells
    // the two apart. The frame of the fall is itself compared before the loop ends.
    for (; frame < 120 && engine().time.timeScale == 1; ++frame) {
        frames(1);
        ASSERT_EQ(distance.text, std::to_string(gm.score)) << "frame " << frame;
        if (!label.gameObject().activeSelf()) continue;
        ASSERT_EQ(label.text, std::to_string(gm.score) + "m") << "frame " << frame;
        // The count proves that the label comparison really ran, since hidden labels are skipped
        // above.
        ++labelled;
    }
    ASSERT_EQ(engine().time.timeScale, 0) << "the ball never fell";
    EXPECT_GT(labelled, 10) << "the label was up while the ball flew";
    EXPECT_GT(gm.score, 5300) << "the ball travelled";
    // If nothing was saved, the default parses as a plain number and the lookup of a key in it
    // throws, so a missing save fails the test.
    const auto saved = nlohmann::json::parse(engine().prefs->getString("gameData", "0"));
    EXPECT_EQ(distance.text, std::to_string(saved.at("highscore").get<int>())) << "the readout shows the distance saved at the fall";
    EXPECT_FALSE(object("Canvas/DistanceText").activeSelf()) << "the start's label goes at the fall, not over the game over screen";
    frames(30);
    EXPECT_EQ(distance.text, std::to_string(gm.score)) << "and holds it on the frozen game over screen";
}

TEST_F(Readouts, distanceLabelHidesThreeAndAHalfSecondsAfterTheStart) {
    pin({100, 3000, 0});
    EXPECT_TRUE(object("Canvas/DistanceText").activeSelf());
    // The hiding is due at 3.5 s: 204 frames fall short of it, and the 12 frames further down
    // bring the count to 216.
    seconds(3.4f);
    EXPECT_TRUE(object("Canvas/DistanceText").activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(object("Canvas/DistanceText").activeSelf());
}

TEST_F(Readouts, distanceShineStopsAfterFourAndAHalfSecondsOutsideTheWindow) {
    auto& shine = component<ShineEffect>("Canvas/Distance");
    pin({50000, 3000, 0});
    frames(1);
    // A remainder of 50000 is outside the window. The wait outlasts the 4.5 s for which a shine
    // may linger, so the next part starts from a dark readout.
    seconds(4.6f);
    EXPECT_FALSE(shine.on);
    // The remainder is 500, inside the window, and one frame is enough to light the shine: the
    // delay applies to going out, not to coming on.
    pin({100500, 3000, 0});
    frames(1);
    EXPECT_TRUE(shine.on);
    // Back outside the window, the shine holds through 4.4 s and is gone by 4.6 s, which encloses
    // the limit of 4.5 s.
    pin({150000, 3000, 0});
    seconds(4.4f);
    EXPECT_TRUE(shine.on);
    seconds(0.2f);
    EXPECT_FALSE(shine.on);
}

// The glint sweeps the readout in its seconds of game time only: on a frozen world it finishes the
// sweep under way and holds still, and it goes on when the world does.
TEST_F(Readouts, distanceShineHoldsStillOnAFrozenWorld) {
    auto& shine = component<ShineEffect>("Canvas/Distance");
    pin({100500, 3000, 0});
    frames(1);
    ASSERT_TRUE(shine.on);
    engine().time.timeScale = 0;
    // A sweep already under way is allowed to finish on the frozen world, so the checks begin
    // after it has had time to end.
    seconds(0.7f);  // longer than a sweep
    for (int frame = 0; frame < 120; ++frame) {
        frames(1);
        // A negative sweep means that no glint is crossing the text. It is checked frame by frame
        // because a glint between two samples would go unnoticed.
        ASSERT_LT(shine.sweep(), 0) << "the glint moves on a frozen world, frame " << frame;
    }
    engine().time.timeScale = 1;
    frames(2);
    EXPECT_TRUE(shine.on);
    EXPECT_GE(shine.sweep(), 0) << "and sweeps again when the world goes on";
}

TEST_F(Readouts, trailShowsOnlyAboveThreeHundred) {
    auto& trail = *ball().getComponent<TrailRenderer>();
    engine().time.timeScale = 0;  // no physics step: the speed is exactly the velocity set
    // The limit itself counts as slow: 301 shows the trail and 300 does not. The cases alternate
    // between on and off, so each has to change the state left by the one before.
    for (auto [speed, on] : {std::pair{301.0f, true}, {300.0f, false}, {1500.0f, true}, {0.0f, false}}) {
        // Pinning clears the velocity, so it has to come before the speed is set.
        pin({500, 3000, 0});
        ball().getComponent<Rigidbody2D>()->velocity = {speed, 0};
        frames(1);
        EXPECT_EQ(trail.enabled(), on) << speed;
    }
}
