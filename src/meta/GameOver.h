#pragma once
// The game over screen (tag "GameOver"): freezes the run, shows its result, and toggles to the
// online leaderboard. A run that beat the equipped ball's record may send it, once.

#include "platform/Component.h"
#include "platform/Describe.h"

#include <memory>

class Api;
class Button;
class Text;

enum class GameOverView { ScoresPanel = 0, ScoreText = 1 };

class GameOver final : public Component {
public:
    GameObject* content = nullptr;       // root of the whole screen, hidden until the run ends
    GameObject* scorePanel = nullptr;    // the run result view
    GameObject* scoresPanel = nullptr;   // the leaderboard view
    GameObject* errorMessage = nullptr;  // new-record notice, shown for 4 s of real time
    GameObject* scoresPanelContent = nullptr;    // holds one row per leaderboard entry
    const Template* scoreUITemplate = nullptr;   // one row: "Score", "Name", "BallName", "Rank"
    Text* scoreLabel = nullptr;                  // optional: shows the run's score in the result view
    Button* sendButton = nullptr;                // optional: the send button, greyed out when nothing is to send
    bool sent = false;                           // this run's record went to the score service
    GameOverView activeView = GameOverView::ScoreText;
    Api* api = nullptr;                          // found at creation (tag "API")

    static void describe(Describe<GameOver>& d);
    void Start() override;
    void Over();
    void SwitchView();
    // Sends the equipped ball's record, once per run and only when the run set it.
    void SendScoreToServer();
    // Unfreezes time and leaves for the menu.
    void GoToMenu();
    // Rebuilds the rows from a reply of the score service; an unreadable one keeps them.
    void PopulateScorePanel(const std::string& data);

    // The record of a ball by its name, from the saved progress; 0 for an unknown name.
    static int recordOf(const struct GameData& data, const std::string& ballName);

private:
    Routine HideError();
    // The send button takes clicks only while this run has a record not yet sent.
    void showSendable(bool sendable);
    // A callback for the score client that does nothing once this screen is gone: the reload
    // after a sent score runs on the client, which outlives the run scene.
    std::function<void(const std::string&)> replyHandler();
    std::shared_ptr<GameOver*> self_ = std::make_shared<GameOver*>(this);
};
