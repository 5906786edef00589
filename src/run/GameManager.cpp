/*
 * Turns the ball's position and speed into score, level and records while the run scene is active;
 * in the menu scene it zeroes the run's values and starts the title music. The records live in
 * gameData, which Awake loads, and BallScript::Death relies on them being current when it saves.
 */
#include "run/GameManager.h"

#include "meta/Inventory.h"
#include "platform/Engine.h"
#include "progress/DataController.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"

void GameManager::describe(Describe<GameManager>& d) {
    d.field("gameData", &GameManager::gameData)
        .field("lvl", &GameManager::lvl)
        .field("ink", &GameManager::ink)
        .field("score", &GameManager::score)
        .field("newRecord", &GameManager::newRecord)
        .field("firstGame", &GameManager::firstGame);
}

// Levels are 15000 apart and start at 1: x = 30000 gives 3. Rounding to the nearest puts the step
// to level 2 at about 7500.
float GameManager::levelFor(float x) { return static_cast<float>(nearest(x / 15000.0f + 1.0f)); }

int GameManager::scoreFor(float x) { return nearest(x); }

void GameManager::Awake() {
    engine().time.targetFrameRate = -1;
    // A duplicate stops here, so it neither loads the record again nor touches the time scale.
    if (!engine().keepFirstOfTag(gameObject())) return;
    getComponent<DataController>()->LoadGameData();
    if (engine().time.timeScale == 0) engine().time.timeScale = 1;
}

void GameManager::Update() {
    const std::string& scene = engine().activeSceneName();
    if (scene == "SampleScene") updateRun();
    else if (scene == "Menu") updateMenu();
}

void GameManager::updateRun() {
    AudioManager* am = engine().findObjectOfType<AudioManager>();
    if (am) am->Stop("TitleTheme");
    isPlayed = false;

    // The score first, then the records from it: the ball's fall saves the records and the game
    // over sends them in this same frame, so they must already hold the distance it shows.
    if (GameObject* player = engine().findWithTag("Player")) {
        const float x = player->transform().position().x;
        lvl = levelFor(x);
        score = scoreFor(x);
        const float speed = player->getComponent<BallScript>()->speed;
        if (speed > static_cast<float>(gameData.maxspeed)) gameData.maxspeed = floorToInt(speed);
    }

    const std::string& ball = equippedBallName();
    if (gameData.highscore < score) gameData.highscore = score;
    // A ball without a record of its own yields a null member pointer and is skipped. newRecord
    // follows this per-ball record, not the overall highscore above.
    if (int GameData::*field = ballRecordField(ball); field && gameData.*field < score) {
        gameData.*field = score;
        newRecord = true;
    }
}

void GameManager::updateMenu() {
    score = 0;
    lvl = 0;
    newRecord = false;
    if (!isPlayed) {
        if (AudioManager* am = engine().findObjectOfType<AudioManager>()) am->Play("TitleTheme");
        isPlayed = true;
    }
}

const std::string& GameManager::equippedBallName() const {
    // Static, so that the returned reference stays valid when no ball is equipped.
    static const std::string none;
    const BallItem* ball = Inventory::equippedBall(engine());
    return ball ? ball->powerScriptName : none;
}
