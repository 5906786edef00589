// Screens shown on a frozen world (time scale 0) move and answer in real time: after a fall
// the game over panel slides in and its button plays again; the pause panel opens and shuts
// while the world stands still.

#include "RunFixture.h"
#include "platform/Ui.h"
#include "run/BallScript.h"

namespace {

class FrozenScreens : public RunFixture {
protected:
    GameObject& ball() { return object("tag:Player"); }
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
    // At rest: slid all the way in and grown to full size, with "Play again" inside the screen.
    auto atRest = [&] {
        const GameObject& panel = object("Canvas/GameOverPanel");
        return component<UiRect>("Canvas/GameOverPanel").offset == Vec2{} &&
               panel.transform().localScale == Vec3{1, 1, 1} && fullyOnScreen("Canvas/GameOverPanel/Again");
    };
    int frame = 0;
    for (; frame < 60 && !atRest(); ++frame) frames(1);  // one second of real time
    ASSERT_TRUE(atRest()) << "\"Play again\" is not in place after 1 s";
    EXPECT_GT(frame, 5) << "the panel slides in rather than jumping";
    EXPECT_EQ(engine().time.timeScale, 0) << "the world stays frozen behind the panel";

    GameObject* oldGate = engine().find("Canvas/StartGate");
    ASSERT_EQ(oldGate, nullptr) << "the gate of the finished run is gone";
    tap(onScreen("Canvas/GameOverPanel/Again").center());
    EXPECT_NE(engine().find("Canvas/StartGate"), nullptr) << "the run scene was loaded again: a new run waits at its gate";
    frames(1);
    EXPECT_EQ(engine().time.timeScale, 0) << "the new ball froze its world";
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

}  // namespace
