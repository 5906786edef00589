#pragma once
// A tab that looks chosen while the view it opens is shown.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

// On a tab button with an Image: the image takes `chosenColor` while `view` (the sub-panel the tab
// opens) is shown, `otherColor` otherwise, so the player sees which tab is open.
class TabLook final : public Component {
public:
    GameObject* view = nullptr;  // set by the designer
    Color chosenColor{1, 0.82f, 0.25f, 1};
    Color otherColor{0.75f, 0.89f, 0.96f, 1};

    static void describe(Describe<TabLook>& d);
    void Start() override;
    // Also at once when shown, so the card opens with the right tab lit.
    void OnEnable() override;
    void Update() override;
};
