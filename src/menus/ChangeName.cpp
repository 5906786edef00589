/*
 * Copies the input's text into the player name held by the shared game data.
 */
#include "menus/ChangeName.h"

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

#include <stdexcept>

void ChangeName::describe(Describe<ChangeName>& d) {
    // The name "Changing" is bound to edited, because the event passes a string and Changing takes
    // none.
    d.field("inputField", &ChangeName::inputField).method("Changing", &ChangeName::edited);
}

void ChangeName::Awake() {
    if (!inputField) throw std::runtime_error("ChangeName on \"" + gameObject().path() + "\": no inputField");
    gm = &engine().require<GameManager>("GameManager").gameData;
}

void ChangeName::Changing() {
    if (inputField->text != "") gm->playerName = inputField->text;
}
