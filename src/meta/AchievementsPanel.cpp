/*
 * Builds the list once in Start, one row per succeeded achievement, and afterwards touches it only
 * when the canvas changes between portrait and landscape. The unbroken descriptions are kept in
 * descriptions_, in row order, because layOut overwrites the visible text and needs the original
 * to undo a line break. Update compares the present orientation with portrait_, which layOut
 * records.
 */
#include "meta/AchievementsPanel.h"

#include "meta/Achievements.h"
#include "platform/Engine.h"
#include "platform/Layout.h"
#include "platform/SceneLoader.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

void AchievementsPanel::describe(Describe<AchievementsPanel>& d) {
    d.field("achTemplate", &AchievementsPanel::achTemplate)
        .field("achPanel", &AchievementsPanel::achPanel)
        .field("emptyNote", &AchievementsPanel::emptyNote)
        .field("portraitCellSize", &AchievementsPanel::portraitCellSize)
        .field("portraitLineLength", &AchievementsPanel::portraitLineLength);
}

namespace {

// Throws with the row's path and the part's name, so a template lacking a text is reported by name
// instead of ending in a null dereference.
Text& rowText(GameObject& row, const char* name) {
    GameObject* child = row.child(name);
    Text* text = child ? child->getComponent<Text>() : nullptr;
    if (!text) throw std::runtime_error("achievement row \"" + row.path() + "\" has no text \"" + name + "\"");
    return *text;
}

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx. Counting the others
// counts characters, so a two-byte "é" counts once.
bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

std::string AchievementsPanel::onTwoLines(const std::string& text, int length) {
    int characters = 0;
    for (char c : text) characters += startsCharacter(c) ? 1 : 0;
    if (length <= 0 || characters <= length) return text;
    // The space whose two sides differ least in characters.
    std::size_t best = std::string::npos;
    // No difference can exceed characters - 1, so this start value lets the first usable space
    // win.
    int bestDifference = characters + 1, before = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A space at either end is passed over, as breaking there would leave an empty line.
        if (text[i] == ' ' && i > 0 && i + 1 < text.size()) {
            // The left side has `before` characters and the right side characters - 1 - before,
            // the space itself belonging to neither. "Win ten games" has 13: the space after "Win"
            // gives 12 - 6 = 6, the one after "ten" gives |12 - 14| = 2, so the second is chosen.
            // On a tie the earlier space stays.
            const int difference = std::abs(characters - 1 - 2 * before);
            if (difference < bestDifference) {
                bestDifference = difference;
                best = i;
            }
        }
        before += startsCharacter(text[i]) ? 1 : 0;
    }
    if (best == std::string::npos) return text;
    return text.substr(0, best) + "\n" + text.substr(best + 1);
}

void AchievementsPanel::Start() {
    if (!achTemplate || !achPanel) throw std::runtime_error("AchievementsPanel on \"" + gameObject().path() + "\": needs achTemplate and achPanel");
    grid_ = achPanel->getComponent<GridLayout>();
    // Saved before the first layOut, which may replace the grid's value.
    if (grid_) landscapeCellSize_ = grid_->cellSize;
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
        // Read back from the row, so it holds whatever is shown, including the template's own text
        // when the language is neither 0 nor 1.
        descriptions_.push_back(rowText(row, "Description").text);
    }
    if (emptyNote) emptyNote->setActive(!any);
    layOut(portraitNow());
}

void AchievementsPanel::Update() {
    if (const bool portrait = portraitNow(); portrait != portrait_) layOut(portrait);
}

bool AchievementsPanel::portraitNow() const {
    const UiRect* rect = achPanel->getComponent<UiRect>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return false;
    const Vec2 screen = canvas->rect().size();
    return screen.y > screen.x;
}

void AchievementsPanel::layOut(bool portrait) {
    portrait_ = portrait;
    const bool ownCells = portrait && portraitCellSize.x > 0 && portraitCellSize.y > 0;
    if (grid_) grid_->cellSize = ownCells ? portraitCellSize : landscapeCellSize_;
    std::size_t i = 0;
    for (GameObject* row : achPanel->children()) {
        // A destroyed row does not advance i, which keeps the remaining rows matched to their
        // descriptions.
        if (row->destroyed() || i >= descriptions_.size()) continue;
        if (auto* rect = row->getComponent<UiRect>(); rect && grid_) rect->size = grid_->cellSize;
        rowText(*row, "Description").text = portrait ? onTwoLines(descriptions_[i], portraitLineLength) : descriptions_[i];
        ++i;
    }
}
