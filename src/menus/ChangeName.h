#pragma once
// The name input of the settings: a name that is not empty becomes the player's name.

#include "platform/Component.h"
#include "platform/Describe.h"

#include <string>

struct GameData;
class InputField;

class ChangeName final : public Component {
public:
    InputField* inputField = nullptr;  // set by the designer
    GameData* gm = nullptr;            // found at creation

    static void describe(Describe<ChangeName>& d);
    void Awake() override;
    // Wired to the end of the input's editing: an empty input keeps the previous name.
    void Changing();

private:
    void edited(std::string) { Changing(); }  // the field hands over its text; Changing reads it itself
};
