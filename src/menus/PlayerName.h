#pragma once
// Shows the player's name, every frame.

#include "platform/Component.h"
#include "platform/Describe.h"

struct GameData;
class Text;

class PlayerName final : public Component {
public:
    Text* text = nullptr;          // its own label, taken at creation
    GameData* gameData = nullptr;  // found at creation

    static void describe(Describe<PlayerName>&) {}
    void Awake() override;
    void Update() override;
};
