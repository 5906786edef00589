/*
 * Requests scores from the API and hands the reply to showScores. Start makes the first,
 * unfiltered request; ball buttons make later ones through PopulateScorePanel, which also moves
 * the animation to the chosen button.
 */
#include "meta/WorldRecordPanel.h"

#include "meta/Api.h"
#include "meta/ScoreRows.h"
#include "platform/Animator.h"
#include "platform/Engine.h"

#include <stdexcept>

void WorldRecordPanel::describe(Describe<WorldRecordPanel>& d) {
    d.field("scoresPanelContent", &WorldRecordPanel::scoresPanelContent)
        .field("scoreUITemplate", &WorldRecordPanel::scoreUITemplate)
        .method("PopulateScorePanel", &WorldRecordPanel::PopulateScorePanel);
}

void WorldRecordPanel::Start() {
    if (!scoresPanelContent || !scoreUITemplate)
        throw std::runtime_error("WorldRecordPanel on \"" + gameObject().path() +
                                 "\" needs scoresPanelContent and scoreUITemplate");
    // Must come before the request below, which goes through api.
    api = &engine().require<Api>("API");
    PopulateScorePanel(nullptr);
}

void WorldRecordPanel::PopulateScorePanel(GameObject* go) {
    std::string filter;
    if (go) {
        filter = go->name;
        // The old animator stops before the new one starts, so choosing the same button twice
        // leaves it running.
        if (currentAnim) currentAnim->setEnabled(false);
        currentAnim = go->getComponent<Animator>();
        if (currentAnim) currentAnim->setEnabled(true);
    }
    // The reply may come after the menu is gone; then it has nowhere to go.
    auto handler = [self = std::weak_ptr<WorldRecordPanel*>(self_)](const std::string& data) {
        // The panel holds the only lasting strong reference, self_, so lock() yields nothing once
        // the panel is destroyed.
        if (auto panel = self.lock()) (*panel)->PopulateScorePanelCallback(data);
    };
    startRoutine(api->GetScore(handler, filter));
}

void WorldRecordPanel::PopulateScorePanelCallback(const std::string& data) {
    if (!showScores(*scoresPanelContent, *scoreUITemplate, data))
        engine().debugLog.write("the score service's reply is not a list of scores; the rows stay");
}
