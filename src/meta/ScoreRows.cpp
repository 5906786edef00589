/*
 * Rebuilds a leaderboard from a reply: showScores parses it, clears the container, then clones,
 * places and fills one row per entry through DisplayScore.
 */
#include "meta/ScoreRows.h"

#include "platform/Engine.h"
#include "platform/Ui.h"

#include <stdexcept>

namespace {

// Throws with the row's and child's names, so a template lacking a label is reported at the first
// row filled.
Text& label(GameObject& row, const char* child) {
    GameObject* c = row.child(child);
    Text* text = c ? c->getComponent<Text>() : nullptr;
    if (!text) throw std::runtime_error("leaderboard row \"" + row.name + "\" needs a child \"" + child + "\" with a Text");
    return *text;
}

}  // namespace

void DisplayScore(GameObject& scoreInstance, const ScoreData& scoreData, int pos) {
    label(scoreInstance, "Score").text = std::to_string(scoreData.score);
    label(scoreInstance, "Name").text = scoreData.name;
    label(scoreInstance, "BallName").text = scoreData.ball_name;
    label(scoreInstance, "Rank").text = std::to_string(pos);
}

bool showScores(GameObject& content, const Template& row, const std::string& reply) {
    const std::optional<ScoresData> scores = ScoresData::read(reply);
    if (!scores) return false;
    Engine& engine = content.engine();
    // Old rows go only after the reply has parsed; that is what lets a bad reply leave them in
    // place.
    for (GameObject* old : content.children()) engine.destroy(*old);
    const UiRect* box = content.getComponent<UiRect>();
    int pos = 1;
    for (const ScoreData& entry : scores->data) {
        GameObject& clone = engine.instantiate(row, {}, 0, &content);
        if (auto* rect = clone.getComponent<UiRect>()) {
            rect->anchor = {0.5f, 1};
            rect->pivot = {0.5f, 1};
            // Rows of height 100 sit at 0, -100, -200. In a box 250 high the third would end at
            // 300, past 250.5, and is hidden; the half unit absorbs rounding.
            rect->offset = {0, -rect->size.y * static_cast<float>(pos - 1)};
            // The container has no scrolling: rows past its bottom edge stay hidden.
            if (box && rect->size.y * static_cast<float>(pos) > box->size.y + 0.5f) clone.setActive(false);
        }
        DisplayScore(clone, entry, pos++);
    }
    return true;
}
