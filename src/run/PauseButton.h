#pragma once
// Click handlers of the pause panel: pause and resume the run, show the panel, restart.

#include "platform/Component.h"
#include "platform/Describe.h"

class PauseButton final : public Component {
public:
    GameObject* pause = nullptr;   // the pause panel
    GameObject* player = nullptr;  // the ball

    static void describe(Describe<PauseButton>& d);
    void TogglePause();
    void Display();
    void Reload();
    void ReloadGameOver();

private:
    // Pausing and the panel only apply to a started run whose ball is still above the ground.
    bool runIsOn() const;
    GameObject* achi = nullptr;  // the achievements object, found by Reload
};
