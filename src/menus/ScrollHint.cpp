#include "menus/ScrollHint.h"

#include "platform/Layout.h"
#include "platform/Ui.h"

#include <stdexcept>

void ScrollHint::describe(Describe<ScrollHint>& d) { d.field("scroll", &ScrollHint::scroll); }

void ScrollHint::Start() {
    if (!scroll || !getComponent<Image>()) throw std::runtime_error("ScrollHint on \"" + gameObject().path() + "\": needs a scroll and an Image");
}

void ScrollHint::OnEnable() {
    if (scroll && getComponent<Image>()) Update();
}

void ScrollHint::Update() {
    constexpr float kSlack = 1;  // canvas units: a list scrolled to its end by a hair's breadth is at its end
    const bool more = scroll->scroll() < scroll->maxScroll() - kSlack;
    Image& arrow = *getComponent<Image>();
    if (arrow.enabled() != more) arrow.setEnabled(more);
}
