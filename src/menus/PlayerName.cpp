/*
 * Copies the name from the GameManager's data into the Text found at creation, so a rename shows
 * at the next Update.
 */
#include "menus/PlayerName.h"

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

#include <stdexcept>

void PlayerName::Awake() {
    text = getComponent<Text>();
    if (!text) throw std::runtime_error("PlayerName on \"" + gameObject().path() + "\": no Text beside it");
    gameData = &engine().require<GameManager>("GameManager").gameData;
}

void PlayerName::Update() { text->text = gameData->playerName; }
