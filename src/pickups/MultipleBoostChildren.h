#pragma once
// A child note of a piano-note group, hidden until the group's main note is touched. Each touch
// counts on the main note and plays the next note of a rising run; the fourth plays the chord
// with a burst. The main note looks after the group: a child note neither leaves the view nor
// gives way to overlapping pickups on its own.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

#include <string>
#include <vector>

class MultipleBoost;

class MultipleBoostChildren final : public Component, public IActivableObject {
public:
    MultipleBoost* parent = nullptr;   // the group's main note, set on the template
    const Template* particle = nullptr;  // burst cloned at the note that completes the run

    static void describe(Describe<MultipleBoostChildren>& d);
    void Awake() override;
    void TriggerEffect() override;

    // What the touch numbered count (after it was counted) plays, in order; nothing past the fourth.
    static std::vector<std::string> notesFor(int count);
};
