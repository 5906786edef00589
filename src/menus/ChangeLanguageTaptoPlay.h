#pragma once
// A fixed label in the player's language, chosen again every frame.

#include "platform/Component.h"
#include "platform/Describe.h"

#include <string>

struct GameData;
class Text;

class ChangeLanguageTaptoPlay final : public Component {
public:
    std::string french;   // set by the designer
    std::string english;  // set by the designer
    Text* text = nullptr;        // its own label, taken at creation
    GameData* gameData = nullptr;  // found at creation

    static void describe(Describe<ChangeLanguageTaptoPlay>& d);
    void Awake() override;
    void Update() override;
};
