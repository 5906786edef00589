#pragma once
// Plays "GameOver" each time its object is shown (with the game over screen).

#include "platform/Component.h"
#include "platform/Describe.h"

class GameOverMusic final : public Component {
public:
    static void describe(Describe<GameOverMusic>&) {}
    void OnEnable() override;
};
