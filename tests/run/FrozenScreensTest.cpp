// Screens shown on a frozen world (time scale 0) move and answer in real time: after a fall
// the game over panel slides in and its button plays again; the pause panel opens and shuts
// while the world stands still. And the press that opens the run draws its first stroke.

#include "RunFixture.h"
#include "platform/Ui.h"
#include "run/BallScript.h"
#include "run/Line.h"

namespace {

class FrozenScreens : public RunFixture {
protected:
    GameObject& ball() { return object("tag:Player"); }
    // The element's rectangle on the screen, in pixels (origin bottom-left).
    Rect onScreen(const std::string& path) {
        auto& r = component<UiRect>(path);
        const float s = r.canvas()->scale();
        const Rect c = r.rect();
        return {c.min * s, c.max * s};
    }
    bool fullyOnScreen(const std::string& path) {
        const Rect r = onScreen(path);
        return r.min.x >= 0 && r.min.y >= 0 && r.max.x <= static_cast<float>(engine().screen.width) &&
               r.max.y <= static_cast<float>(engine().screen.height);
    }
    void tap(Vec2 screen) {
        engine().input.press(0, screen);
        frames(1);
        engine().input.release(0, screen);
        frames(1);
    }
    void fall() {
        ball().transform().setPosition(Vec3{3000, -5, 0});
        frames(1);
        ASSERT_EQ(engine().time.timeScale, 0) << "the fall ends the run";
    }
};

TEST_F(FrozenScreens, afterAFallThePanelIsOnScreenWithinASecondAndPlaysAgain) {
    loadRun();
    startRun();
    fall();
    ASSERT_TRUE(object("Canvas/GameOverPanel").activeInHierarchy());
    int framesToArrive = -1;
    for (int i = 0; i < 60 && framesToArrive < 0; ++i) {  // one second of real time
        if (fullyOnScreen("Canvas/GameOverPanel/Again")) framesToArrive = i;
        else frames(1);
    }
    ASSERT_GE(framesToArrive, 0) << "\"Play again\" is still off-screen after 1 s";
    EXPECT_EQ(engine().time.timeScale, 0) << "the world stays frozen behind the panel";

    GameObject* oldBall = &ball();
    const Rect again = onScreen("Canvas/GameOverPanel/Again");
    fprintf(stderr, "again %f %f %f %f screen %d %d hit %s\n", again.min.x, again.min.y, again.max.x, again.max.y, engine().screen.width, engine().screen.height, uiElementAt(engine(), again.center()) ? uiElementAt(engine(), again.center())->path().c_str() : "none");
    tap(onScreen("Canvas/GameOverPanel/Again").center());
    EXPECT_NE(engine().findWithTag("Player"), oldBall) << "the run scene was loaded again";
    EXPECT_NE(engine().find("Canvas/StartGate"), nullptr) << "a new run waits at its gate";
}

TEST_F(FrozenScreens, pausePanelOpensAndClosesOnTheFrozenWorld) {
    loadRun();
    startRun();
    frames(10);
    const Rect pauseButton = onScreen("Canvas/PauseButton");
    tap(pauseButton.center());
    ASSERT_EQ(engine().time.timeScale, 0);
    ASSERT_TRUE(object("Canvas/PausePanel").activeInHierarchy());
    const Vec3 frozenAt = ball().transform().position();
    frames(30);  // half a second of real time
    EXPECT_TRUE(fullyOnScreen("Canvas/PausePanel/Restart")) << "the panel has slid into place";
    EXPECT_EQ(component<UiRect>("Canvas/PausePanel").offset, (Vec2{}));
    EXPECT_EQ(ball().transform().position(), frozenAt);
    tap(pauseButton.center());
    EXPECT_EQ(engine().time.timeScale, 1);
    EXPECT_FALSE(object("Canvas/PausePanel").activeInHierarchy());
}

// The hint that opens the run says "draw under the ball": the press that passes the gate must
// start that line, or the ball drops through the first stroke.
TEST_F(FrozenScreens, thePressThatOpensTheRunStartsALine) {
    loadRun();
    const Vec3 b = ball().transform().position();
    press({b.x + 20, b.y - 120});
    frames(1);
    EXPECT_EQ(engine().time.timeScale, 1);
    ASSERT_EQ(engine().countWithTag("Line"), 1) << "the first stroke is not swallowed";
    engine().input.move(0, screenOf({b.x + 200, b.y - 200}));
    frames(10);
    const auto* line = object("tag:Line").getComponent<Line>();
    EXPECT_EQ(line->pointList().size(), 11u) << "it grows from the first frame on";
}

}  // namespace
