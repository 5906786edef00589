#include "meta/AchievementsPanel.h"

#include "meta/Achievements.h"
#include "platform/Engine.h"
#include "platform/SceneLoader.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

#include <stdexcept>
#include <string>

void AchievementsPanel::describe(Describe<AchievementsPanel>& d) {
    d.field("achTemplate", &AchievementsPanel::achTemplate)
        .field("achPanel", &AchievementsPanel::achPanel)
        .field("emptyNote", &AchievementsPanel::emptyNote);
}

namespace {

Text& rowText(GameObject& row, const char* name) {
    GameObject* child = row.child(name);
    Text* text = child ? child->getComponent<Text>() : nullptr;
    if (!text) throw std::runtime_error("achievement row \"" + row.path() + "\" has no text \"" + name + "\"");
    return *text;
}

}  // namespace

void AchievementsPanel::Start() {
    if (!achTemplate || !achPanel) throw std::runtime_error("AchievementsPanel on \"" + gameObject().path() + "\": needs achTemplate and achPanel");
    const int language = engine().require<GameManager>("GameManager").gameData.language;
    bool any = false;
    for (const Achievement& a : engine().require<Achievements>("Achievements").achievements) {
        if (!a.succeeded) continue;
        any = true;
        GameObject& row = engine().instantiate(*achTemplate, {}, 0, achPanel);
        rowText(row, "GoldText").text = "+" + std::to_string(a.goldGained);
        if (language == 0) {
            rowText(row, "AchName").text = a.frenchName;
            rowText(row, "Description").text = a.frenchDescription;
        } else if (language == 1) {
            rowText(row, "AchName").text = a.englishName;
            rowText(row, "Description").text = a.englishDescription;
        }
        rowText(row, "Date").text = a.datetime;
    }
    if (emptyNote) emptyNote->setActive(!any);
}
