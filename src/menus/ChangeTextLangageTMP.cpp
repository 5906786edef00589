/*
 * Polls the language in the shared game data and writes the matching string to the Text beside it;
 * Awake fetches both, and throws when the Text is absent, so Update uses them unchecked.
 */
#include "menus/ChangeTextLangageTMP.h"

#include "menus/Language.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

#include <stdexcept>

void ChangeTextLangageTMP::describe(Describe<ChangeTextLangageTMP>& d) {
    d.field("french", &ChangeTextLangageTMP::french).field("english", &ChangeTextLangageTMP::english);
}

void ChangeTextLangageTMP::Awake() {
    m_Text = getComponent<Text>();
    if (!m_Text) throw std::runtime_error("ChangeTextLangageTMP on \"" + gameObject().path() + "\": no Text beside it");
    gameData = &engine().require<GameManager>("GameManager").gameData;
}

void ChangeTextLangageTMP::Update() {
    // When inLanguage returns null, the label keeps its last text.
    if (const std::string* shown = inLanguage(gameData->language, french, english)) m_Text->text = *shown;
}
