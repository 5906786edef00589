#pragma once
// The two language buttons of the settings. Each only moves from the other language.

#include "platform/Component.h"
#include "platform/Describe.h"

struct GameData;

class ChangeLanguage final : public Component {
public:
    GameData* gameData = nullptr;  // found at creation

    static void describe(Describe<ChangeLanguage>& d);
    void Awake() override;
    void SwapAnglais();   // French to English
    void SwapFrancais();  // English to French
};
