/*
 * Works on the language number in the shared game data, 0 for French and 1 for English: the swaps
 * change only that number, and Update recolours the buttons from it.
 */
#include "menus/ChangeLanguage.h"

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

void ChangeLanguage::describe(Describe<ChangeLanguage>& d) {
    d.field("frenchButton", &ChangeLanguage::frenchButton)
        .field("englishButton", &ChangeLanguage::englishButton)
        .field("chosenColor", &ChangeLanguage::chosenColor)
        .field("otherColor", &ChangeLanguage::otherColor)
        .method("SwapAnglais", &ChangeLanguage::SwapAnglais)
        .method("SwapFrancais", &ChangeLanguage::SwapFrancais);
}

void ChangeLanguage::Awake() { gameData = &engine().require<GameManager>("GameManager").gameData; }

// Any other language value lights neither.
void ChangeLanguage::Update() {
    // Both buttons are written each frame, so the one just left loses its light.
    if (frenchButton) frenchButton->color = gameData->language == 0 ? chosenColor : otherColor;
    if (englishButton) englishButton->color = gameData->language == 1 ? chosenColor : otherColor;
}

// With English already in use, or a value other than 0 and 1, a press changes nothing.
void ChangeLanguage::SwapAnglais() {
    if (gameData->language == 0) gameData->language = 1;
}

void ChangeLanguage::SwapFrancais() {
    if (gameData->language == 1) gameData->language = 0;
}
