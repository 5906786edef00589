#pragma once
// The name input's placeholder: the current name, shown while the input is empty.

#include "platform/Component.h"
#include "platform/Describe.h"

struct GameData;
class Text;

class PlaceHolder final : public Component {
public:
    Text* text = nullptr;          // its own label, taken at creation
    GameData* gameData = nullptr;  // found at creation

    static void describe(Describe<PlaceHolder>&) {}
    void Awake() override;
    void Update() override;
};
