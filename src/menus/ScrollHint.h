#pragma once
// A mark that says a list goes on below what is shown.

#include "platform/Component.h"
#include "platform/Describe.h"

class ScrollRect;

// On an element with an Image (an arrow): the image shows while `scroll`'s list holds more below
// its window than it shows, and hides at the bottom of the list or when the list fits.
class ScrollHint final : public Component {
public:
    ScrollRect* scroll = nullptr;  // set by the designer

    static void describe(Describe<ScrollHint>& d);
    void Start() override;
    // Also at once when shown, so the mark's first frame already tells the truth.
    void OnEnable() override;
    void Update() override;
};
