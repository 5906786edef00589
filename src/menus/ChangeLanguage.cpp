#include "menus/ChangeLanguage.h"

#include "platform/Engine.h"
#include "run/GameManager.h"

void ChangeLanguage::describe(Describe<ChangeLanguage>& d) {
    d.method("SwapAnglais", &ChangeLanguage::SwapAnglais).method("SwapFrancais", &ChangeLanguage::SwapFrancais);
}

void ChangeLanguage::Awake() { gameData = &engine().require<GameManager>("GameManager").gameData; }

void ChangeLanguage::SwapAnglais() {
    if (gameData->language == 0) gameData->language = 1;
}

void ChangeLanguage::SwapFrancais() {
    if (gameData->language == 1) gameData->language = 0;
}
