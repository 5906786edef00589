/*
 * Handles the pause clicks, with the engine's time scale as the only record of being paused: 0 is
 * paused, 1 is running. TogglePause flips it together with the theme layers, while Display flips
 * the panel separately. Reload restarts the active scene but leaves the time scale alone;
 * ReloadGameOver is what sets it back to 1.
 */
#include "run/PauseButton.h"

#include "meta/Achievements.h"
#include "platform/Engine.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"
#include "run/GameManager.h"

namespace {

GameManager& gameManager(Engine& engine) { return engine.require<GameManager>("GameManager"); }

}  // namespace

void PauseButton::describe(Describe<PauseButton>& d) {
    d.field("pause", &PauseButton::pause)
        .field("player", &PauseButton::player)
        .method("TogglePause", &PauseButton::TogglePause)
        .method("Display", &PauseButton::Display)
        .method("Reload", &PauseButton::Reload)
        .method("ReloadGameOver", &PauseButton::ReloadGameOver);
}

bool PauseButton::runIsOn() const {
    return player->transform().position().y > 0 && player->getComponent<BallScript>()->play;
}

void PauseButton::TogglePause() {
    AudioManager& am = engine().require<AudioManager>();
    float& scale = engine().time.timeScale;
    // Resuming needs a live run, so a fallen ball cannot restart time here. A scale other than 0
    // or 1 changes nothing.
    if (scale == 0 && runIsOn()) {
        scale = 1;
        for (const char* theme : kThemeLayers) am.Play(theme);
    } else if (scale == 1) {
        scale = 0;
        for (const char* theme : kThemeLayers) am.Stop(theme);
    }
}

void PauseButton::Display() {
    if (!runIsOn()) return;
    pause->setActive(!pause->activeSelf());
}

void PauseButton::Reload() {
    GameManager& gm = gameManager(engine());
    achi = engine().findWithTag("Achievements");
    // The gold is handed over before the load is requested, so the achievements start the next run
    // from the current total. The tagged object may be absent.
    if (achi) achi->getComponent<Achievements>()->startGold = gm.gameData.gold;
    engine().loadScene(engine().activeSceneName());
    gm.newRecord = false;
    // A missing AudioManager is tolerated here, whereas TogglePause requires one.
    if (auto* am = engine().findObjectOfType<AudioManager>()) am->Stop("GameOver");
}

void PauseButton::ReloadGameOver() { engine().time.timeScale = 1; }
