#pragma once
// A button of a group that glows while it is the chosen one, and rests when another is chosen.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

// On a button with an Image and an Animator that its panel switches on for the chosen button (the
// world records' ball buttons): while the animator is off, the image is kept at `otherColor`. An
// animator that is switched off leaves its last frame's values behind; without this, the button
// chosen before would stay lit half-way through its glow.
class ChosenLook final : public Component {
public:
    Color otherColor{1, 1, 1, 0.14f};

    static void describe(Describe<ChosenLook>& d);
    void Start() override;
    void Update() override;
};
