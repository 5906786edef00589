#include "meta/GameOver.h"

#include "platform/Engine.h"
#include "run/AudioManager.h"
#include "run/GameManager.h"

void GameOver::describe(Describe<GameOver>& d) {
    d.field("content", &GameOver::content)
        .field("scorePanel", &GameOver::scorePanel)
        .field("scoresPanel", &GameOver::scoresPanel)
        .field("errorMessage", &GameOver::errorMessage)
        .method("Over", &GameOver::Over)
        .method("GoToMenu", &GameOver::GoToMenu);
}

void GameOver::Start() {
    scorePanel->setActive(true);
    if (scoresPanel) scoresPanel->setActive(false);
    content->setActive(false);
}

void GameOver::Over() {
    engine().time.timeScale = 0;
    content->setActive(true);
    const bool newRecord = engine().require<GameManager>("GameManager").newRecord;
    if (errorMessage) {
        errorMessage->setActive(newRecord);
        if (newRecord) startRoutine(HideError());
    }
}

void GameOver::GoToMenu() {
    engine().time.timeScale = 1;
    if (auto* am = engine().findObjectOfType<AudioManager>()) am->Stop("GameOver");
    engine().loadScene("Menu");
}

// The world is frozen on this screen, so the notice counts real time.
Routine GameOver::HideError() {
    co_await waitRealSeconds(4);
    errorMessage->setActive(false);
}
