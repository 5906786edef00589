#pragma once
// The game over screen (tag "GameOver"): freezes the run and opens the result view. The
// leaderboard view and the score submission join it with the online score client.

#include "platform/Component.h"
#include "platform/Fields.h"

class GameOver final : public Component {
public:
    GameObject* content = nullptr;       // root of the whole screen, hidden until the run ends
    GameObject* scorePanel = nullptr;    // the run result view
    GameObject* scoresPanel = nullptr;   // the leaderboard view
    GameObject* errorMessage = nullptr;  // new-record notice, shown for 4 s of real time

    static void describe(Describe<GameOver>& d);
    void Start() override;
    void Over();
    // Unfreezes time and leaves for the menu.
    void GoToMenu();

private:
    Routine HideError();
};
