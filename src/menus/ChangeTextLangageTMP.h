#pragma once
// A fixed rich-text label in the player's language, chosen again every frame.

#include "platform/Component.h"
#include "platform/Describe.h"

#include <string>

struct GameData;
class Text;

class ChangeTextLangageTMP final : public Component {
public:
    std::string french;   // set by the designer
    std::string english;  // set by the designer
    Text* m_Text = nullptr;        // its own label, taken at creation
    GameData* gameData = nullptr;  // found at creation

    static void describe(Describe<ChangeTextLangageTMP>& d);
    void Awake() override;
    void Update() override;
};
