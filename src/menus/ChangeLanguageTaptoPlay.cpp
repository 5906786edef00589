/*
 * Each frame asks inLanguage for the string that fits the game data's language and copies it into
 * the Text on the same object, so a switch of language shows without any notification.
 */
#include "menus/ChangeLanguageTaptoPlay.h"

#include "menus/Language.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

#include <stdexcept>

void ChangeLanguageTaptoPlay::describe(Describe<ChangeLanguageTaptoPlay>& d) {
    d.field("french", &ChangeLanguageTaptoPlay::french).field("english", &ChangeLanguageTaptoPlay::english);
}

void ChangeLanguageTaptoPlay::Awake() {
    text = getComponent<Text>();
    if (!text) throw std::runtime_error("ChangeLanguageTaptoPlay on \"" + gameObject().path() + "\": no Text beside it");
    gameData = &engine().require<GameManager>("GameManager").gameData;
}

void ChangeLanguageTaptoPlay::Update() {
    // A null result leaves the text as it was.
    if (const std::string* shown = inLanguage(gameData->language, french, english)) text->text = *shown;
}
