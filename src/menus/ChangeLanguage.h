#pragma once
// The two language buttons of the settings. Each only moves from the other language; the
// button of the language in use is lit.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

struct GameData;
class Image;

class ChangeLanguage final : public Component {
public:
    GameData* gameData = nullptr;  // found at creation
    Image* frenchButton = nullptr;   // set by the designer; none: nothing is lit
    Image* englishButton = nullptr;
    Color chosenColor{1, 0.82f, 0.25f, 1};  // the button of the language in use
    Color otherColor{0.75f, 0.89f, 0.96f, 1};

    static void describe(Describe<ChangeLanguage>& d);
    void Awake() override;
    void Update() override;
    void SwapAnglais();   // French to English
    void SwapFrancais();  // English to French
};
