#include "run/Line.h"
#include "run/LineCreator.h"

#include "RunFixture.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "run/BallScript.h"
#include "run/InkTank.h"

class LineRun : public RunFixture {
protected:
    InkTank& ink() { return component<InkTank>("tag:InkTank"); }
    BallScript& ball() { return component<BallScript>("tag:Player"); }
    // Holds the ball still where it is, so drawing tests see exact costs.
    void hold(Vec2 p) {
        ball().transform().setPosition(Vec3{p.x, p.y, 0});
        ball().rb->gravityScale = 0;
        ball().rb->velocity = {0, 0};
    }
    // Opens the run with a tap in the corner. That tap draws a dot of a line, as the press that
    // opens a run does; it is cleared so that each test counts only its own lines.
    void openRun() {
        startRun();
        for (GameObject* line : engine().findAllWithTag("Line")) engine().destroy(*line);
        frames(1);
    }
    Vec2 belowBall() {
        const Vec3 b = ball().transform().position();
        return {b.x + 50, b.y - 150};
    }
};

TEST(LineCreator, inkCostByHeight) {
    struct Case { float height; int cost; } cases[] = {{0, 5}, {500, 5}, {500.01f, 2}, {3000, 2}, {-20, 5}};
    for (auto c : cases) EXPECT_EQ(LineCreator::inkCostAt(c.height), c.cost) << c.height;
}

TEST_F(LineRun, drawingGrowsOneLinePointPerFrameAndSpendsInkEveryFrame) {
    loadRun();
    openRun();
    hold({2000, 3000});
    frames(1);
    const float before = ink().fill();
    press(belowBall());
    frames(1);
    ASSERT_EQ(engine().countWithTag("Line"), 1);
    engine().input.move(0, screenOf(belowBall() + Vec2{30, -5}));
    frames(9);
    const auto* line = object("tag:Line").getComponent<Line>();
    EXPECT_EQ(line->pointList().size(), 10u);
    EXPECT_EQ(line->lineRenderer->positionCount(), 10);
    EXPECT_EQ(line->edgeCol->points().size(), 10u);
    EXPECT_NEAR(before - ink().fill(), 10 * 2 / 1500.0f, 1e-5f);
    release();
    frames(1);
    EXPECT_EQ(object("tag:Line").getComponent<Line>()->pointList().size(), 10u) << "a released line stops growing";
}

TEST_F(LineRun, nearTheGroundInkCostsMore) {
    loadRun();
    openRun();
    hold({2000, 400});
    frames(1);
    const float before = ink().fill();
    press(belowBall());
    frames(4);
    EXPECT_NEAR(before - ink().fill(), 4 * 5 / 1500.0f, 1e-5f);
}

TEST_F(LineRun, theFirstPointIsDrawnButDoesNotCollide) {
    loadRun();
    openRun();
    hold({2000, 3000});
    press(belowBall());
    frames(1);
    const auto* line = object("tag:Line").getComponent<Line>();
    EXPECT_EQ(line->pointList().size(), 1u);
    EXPECT_EQ(line->lineRenderer->positionCount(), 1);
    EXPECT_TRUE(line->edgeCol->points().empty());
}

TEST_F(LineRun, noLineFromAPressOnUiOrWhileTheBallMayNotDraw) {
    loadRun();
    openRun();
    hold({2000, 3000});
    frames(1);

    // A press on the pause button: no line and no ink spent.
    GameObject& pause = object("Canvas/PauseButton");
    const Rect r = pause.getComponent<UiRect>()->rect();
    const float scale = pause.getComponent<UiRect>()->canvas()->scale();
    const float before = ink().fill();
    engine().input.press(0, r.center() * scale);
    frames(1);
    release();
    frames(1);
    EXPECT_EQ(engine().countWithTag("Line"), 0);
    EXPECT_EQ(ink().fill(), before);
    EXPECT_EQ(engine().time.timeScale, 0) << "the pause button paused the run";
    engine().time.timeScale = 1;

    for (bool BallScript::*flag : {&BallScript::isInvisible, &BallScript::isOut}) {
        ball().*flag = true;
        press(belowBall());
        frames(1);
        EXPECT_EQ(engine().countWithTag("Line"), 0);
        ball().*flag = false;
        if (flag == &BallScript::isInvisible) {
            // The finger stays down after the flag clears: ink is spent though nothing is drawn.
            const float held = ink().fill();
            frames(3);
            EXPECT_NEAR(held - ink().fill(), 3 * 2 / 1500.0f, 1e-5f);
            EXPECT_EQ(engine().countWithTag("Line"), 0);
        }
        release();
        frames(1);
    }
}

TEST_F(LineRun, anEmptyGaugeStartsNoLineAndStopsTheOneInProgress) {
    loadRun();
    openRun();
    hold({2000, 3000});
    press(belowBall());
    frames(2);
    ink().DecreaseInk(100000);
    frames(3);
    EXPECT_EQ(object("tag:Line").getComponent<Line>()->pointList().size(), 2u) << "no point once the gauge is empty";
    release();
    frames(1);
    press(belowBall());
    frames(1);
    EXPECT_EQ(engine().countWithTag("Line"), 1);
}

TEST_F(LineRun, linesVanishTenSecondsAfterTheyStart) {
    loadRun();
    openRun();
    hold({2000, 3000});
    press(belowBall());
    frames(1);
    release();
    frames(1);
    ASSERT_EQ(engine().countWithTag("Line"), 1);
    frames(9 * 60);
    EXPECT_EQ(engine().countWithTag("Line"), 1);
    frames(70);
    EXPECT_EQ(engine().countWithTag("Line"), 0);
}

TEST_F(LineRun, inkGaugeBoundsAndLowInkAnimation) {
    loadRun();
    startRun();
    InkTank& tank = ink();
    EXPECT_NEAR(tank.fill(), 1 - 2 / 1500.0f, 1e-6f) << "full at the start; the opening tap drew for a frame";
    tank.IncreaseInk(500);
    EXPECT_TRUE(tank.IsFull());
    tank.IncreaseInk(500);
    EXPECT_EQ(tank.fill(), 1.0f) << "a refill on a full gauge changes nothing";
    tank.DecreaseInk(375);  // exactly a quarter of 1500
    tank.DecreaseInk(750);
    frames(1);
    EXPECT_FLOAT_EQ(tank.fill(), 0.25f);
    EXPECT_FALSE(object("tag:InkTank").getComponent<Animator>()->enabled());
    tank.DecreaseInk(1);
    frames(1);
    EXPECT_TRUE(object("tag:InkTank").getComponent<Animator>()->enabled());
    tank.IncreaseInk(100000);
    EXPECT_TRUE(tank.IsFull());
}

// The hint that opens the run says "draw under the ball": the press that passes the gate must
// start that line, or the ball drops through the first stroke. The gate's own words are no
// button: a press on them draws too.
TEST_F(LineRun, thePressThatOpensTheRunStartsALine) {
    enum class At { underTheBall, onTheGateWords, onTheHint };
    for (At at : {At::underTheBall, At::onTheGateWords, At::onTheHint}) {
        loadRun();
        const Vec3 b = ball().transform().position();
        const Vec2 screen = at == At::underTheBall     ? screenOf({b.x + 20, b.y - 120})
                            : at == At::onTheGateWords ? onScreen("Canvas/StartGate").center()
                                                       : onScreen("Canvas/StartGate/Hint").center();
        engine().input.press(0, screen);
        frames(1);
        EXPECT_EQ(engine().time.timeScale, 1);
        ASSERT_EQ(engine().countWithTag("Line"), 1) << "the first stroke is swallowed, case " << static_cast<int>(at);
        engine().input.move(0, screen + Vec2{150, -60});
        frames(10);
        const auto* line = object("tag:Line").getComponent<Line>();
        EXPECT_EQ(line->pointList().size(), 11u) << "it grows from the first frame on";
        release();
        frames(1);
    }
}
