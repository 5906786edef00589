#pragma once
// The volume slider of the settings: the whole game's volume, kept until the program ends.

#include "platform/Component.h"
#include "platform/Describe.h"

class Image;
class Slider;

class Volume final : public Component {
public:
    Slider* slider = nullptr;  // set by the designer
    Image* fill = nullptr;     // optional: the track's lit part, filled as far as the knob

    static void describe(Describe<Volume>& d);
    // Starts the slider at the volume the game has now, so coming back to the menu keeps it.
    void Start() override;
    // Wired to the slider's value changes.
    void ChangeVol();

private:
    void showFill();
    void changed(float) { ChangeVol(); }  // the slider hands over its value; ChangeVol reads it itself
};
