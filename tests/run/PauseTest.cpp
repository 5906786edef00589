/*
 * Loads the real run scene and checks what pausing, resuming, restarting and leaving do to the
 * clock, the pause panel, the themes and the saved data. The time scale is the state the tests
 * share: it is 0 on the start screen, while paused and after the fall, and 1 during play, so a
 * test calls loadRun and then startRun before a pause can take hold. Gold set on the GameManager
 * lives in memory through a reload, while leaving through GoToScene also writes it to the
 * preferences.
 */
#include "run/PauseButton.h"

#include "RunFixture.h"
#include "meta/Achievements.h"
#include "platform/Audio.h"
#include "platform/Fields.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"
#include "run/GameManager.h"
#include "run/SceneScript.h"

#include <array>

namespace {
constexpr std::array<const char*, 4> kThemes{"Theme1", "Theme2", "Theme3", "Theme4"};
}

class PauseRun : public RunFixture {
protected:
    PauseButton& pause() { return component<PauseButton>("Canvas/PauseButton"); }
    GameObject& panel() { return object("Canvas/PausePanel"); }
    float timeScale() { return engine().time.timeScale; }
    // Dereferences the lookup unchecked, so each name in kThemes must exist in the AudioManager.
    AudioSource& theme(const char* name) { return *component<AudioManager>("tag:AudioManager").find(name)->source; }
    GameManager& gm() { return component<GameManager>("tag:GameManager"); }
    // The pause button's two calls, in the scene's order.
    void clickPause() {
        // The same pair of calls pauses and resumes, so calling this twice makes a full round
        // trip.
        pause().Display();
        pause().TogglePause();
    }
};

TEST_F(PauseRun, doesNothingBeforeTheStartGateOrAfterTheFall) {
    loadRun();
    ASSERT_EQ(timeScale(), 0);
    // The time scale is already 0 here, just as in a pause, so a plain toggle would set it to 1
    // and start the run behind the gate.
    clickPause();
    EXPECT_EQ(timeScale(), 0) << "a press on the start screen must not start the run";
    EXPECT_FALSE(panel().activeSelf());

    startRun();
    // Below the ground, so the next frame ends the run.
    object("tag:Player").transform().setPosition(Vec3{300, -1, 0});
    frames(1);
    ASSERT_EQ(timeScale(), 0) << "the fall ends the run";
    clickPause();
    EXPECT_EQ(timeScale(), 0) << "a press on the game over screen must not resume";
    EXPECT_FALSE(panel().activeSelf());
}

TEST_F(PauseRun, pauseStopsTheThemesAndResumeRestartsThem) {
    loadRun();
    startRun();
    ASSERT_EQ(timeScale(), 1);
    std::array<int, 4> before{};
    // Counted while the themes play, so the later before + 1 means exactly one restart, however
    // many came earlier.
    for (std::size_t i = 0; i < kThemes.size(); ++i) before[i] = theme(kThemes[i]).restarts();

    clickPause();
    EXPECT_EQ(timeScale(), 0);
    EXPECT_TRUE(panel().activeSelf());
    for (const char* name : kThemes) EXPECT_FALSE(theme(name).isPlaying()) << name;

    // A copy, not a reference, so it keeps the old height if the ball moves.
    const Vec3 frozenAt = object("tag:Player").transform().position();
    frames(30);
    EXPECT_EQ(object("tag:Player").transform().position().y, frozenAt.y) << "the world stays still while paused";

    clickPause();
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(panel().activeSelf());
    for (std::size_t i = 0; i < kThemes.size(); ++i) {
        EXPECT_TRUE(theme(kThemes[i]).isPlaying()) << kThemes[i];
        EXPECT_EQ(theme(kThemes[i]).restarts(), before[i] + 1) << kThemes[i] << " starts again from the beginning";
    }
}

TEST_F(PauseRun, reloadKeepsTheGoldAndCountsTheNextRunFromIt) {
    loadRun();
    startRun();
    clickPause();
    gm().gameData.gold = 1234;
    gm().newRecord = true;
    pause().Reload();
    // Checked before any frame runs: Reload resets the flag and notes the starting gold at once,
    // not when the new scene arrives.
    EXPECT_FALSE(gm().newRecord);
    EXPECT_EQ(component<Achievements>("tag:Achievements").startGold, 1234);
    EXPECT_EQ(timeScale(), 0) << "Reload leaves the time scale alone";

    frames(2);
    EXPECT_EQ(gm().gameData.gold, 1234) << "the gold lives in memory across the reload";
    EXPECT_FALSE(component<BallScript>("tag:Player").play) << "the new run opens on the start screen";
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(timeScale(), 0);
    // Unlike Reload, this one sets the clock going.
    pause().ReloadGameOver();
    EXPECT_EQ(timeScale(), 1);
}

TEST_F(PauseRun, goToSceneSavesInTheOldSceneThenSwitches) {
    loadRun();
    GameObject* oldBall = &object("tag:Player");
    gm().gameData.gold = 777;
    // With no save present beforehand, the keys found later must come from GoToScene.
    ASSERT_FALSE(engine().prefs->has("gameData"));
    ASSERT_FALSE(engine().prefs->has("ballItemStates"));

    engine().find("Canvas/PauseButton")->addComponent<SceneScript>().GoToScene("SampleScene");
    EXPECT_EQ(&object("tag:Player"), oldBall) << "the load waits for the end of the frame";
    // The "{}" and 0 defaults make a missing save show up as a wrong amount instead of a parse
    // error.
    EXPECT_EQ(Json::parse(engine().prefs->getString("gameData", "{}")).value("gold", 0), 777);
    EXPECT_TRUE(engine().prefs->has("ballItemStates"));
    EXPECT_TRUE(engine().prefs->has("lineItemStates"));
    EXPECT_EQ(timeScale(), 1);

    frames(1);
    // The old ball may be gone by now, so its address is compared and never followed.
    EXPECT_NE(engine().findWithTag("Player"), oldBall) << "a new run scene";
}

TEST_F(PauseRun, thePanelsButtonsResumeRestartOrLeaveAndTheGameOverOneLeaves) {
    loadRun();
    startRun();
    clickPause();
    ASSERT_EQ(timeScale(), 0);
    component<Button>("Canvas/PausePanel/Resume").click();
    EXPECT_EQ(timeScale(), 1) << "resume runs the world again";
    EXPECT_FALSE(panel().activeSelf()) << "and puts the panel away";

    clickPause();
    component<Button>("Canvas/PausePanel/Menu").click();
    frames(1);
    EXPECT_EQ(engine().activeSceneName(), "Menu");
    // Leaving from a pause must set the clock going again, or the menu would open with time
    // stopped.
    EXPECT_EQ(timeScale(), 1);

    loadRun();
    startRun();
    object("tag:Player").transform().setPosition(Vec3{300, -1, 0});
    frames(1);
    ASSERT_EQ(timeScale(), 0) << "the run is over";
    // Requires the panel around the button to be open as well, which activeSelf would not show.
    ASSERT_TRUE(object("Canvas/GameOverPanel/Menu").activeInHierarchy());
    component<Button>("Canvas/GameOverPanel/Menu").click();
    frames(1);
    EXPECT_EQ(engine().activeSceneName(), "Menu") << "the game over screen has its way back";
}
