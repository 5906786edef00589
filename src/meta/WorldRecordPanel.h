#pragma once
// The world record panel of the menu: the whole leaderboard at first, then one ball's when its
// button is chosen; only the chosen ball's button animates.

#include "platform/Component.h"
#include "platform/Describe.h"

#include <memory>

class Api;
class Animator;

class WorldRecordPanel final : public Component {
public:
    Api* api = nullptr;                         // found at creation (tag "API")
    GameObject* scoresPanelContent = nullptr;   // container of the rows
    const Template* scoreUITemplate = nullptr;  // one row: "Score", "Name", "BallName", "Rank"
    Animator* currentAnim = nullptr;            // of the ball button chosen last

    static void describe(Describe<WorldRecordPanel>& d);
    void Start() override;
    // Wired to each ball button with the button's own object, whose name is a ball name;
    // nullptr reads the whole list.
    void PopulateScorePanel(GameObject* go);
    // Rebuilds the rows from a reply; an unreadable one keeps them.
    void PopulateScorePanelCallback(const std::string& data);

private:
    std::shared_ptr<WorldRecordPanel*> self_ = std::make_shared<WorldRecordPanel*>(this);
};
