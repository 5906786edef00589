/*
 * Copies the player's name into the label each frame and shows or hides that label by the state of
 * the InputField on the parent object.
 */
#include "menus/PlaceHolder.h"

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

#include <stdexcept>

void PlaceHolder::Awake() {
    text = getComponent<Text>();
    if (!text) throw std::runtime_error("PlaceHolder on \"" + gameObject().path() + "\": no Text beside it");
    gameData = &engine().require<GameManager>("GameManager").gameData;
}

// Hidden while the player types, as a placeholder is.
void PlaceHolder::Update() {
    text->text = gameData->playerName;
    // Without a parent or an InputField on it, the label stays visible.
    const InputField* field = gameObject().parent() ? gameObject().parent()->getComponent<InputField>() : nullptr;
    text->setEnabled(!field || (field->text.empty() && !field->focused));
}
