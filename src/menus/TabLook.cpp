/*
 * Colours the tab's Image from the active state of its view, checked each frame, so the tab needs
 * no word from whatever opens or closes the view.
 */
#include "menus/TabLook.h"

#include "platform/Ui.h"

#include <stdexcept>

void TabLook::describe(Describe<TabLook>& d) {
    d.field("view", &TabLook::view).field("chosenColor", &TabLook::chosenColor).field("otherColor", &TabLook::otherColor);
}

void TabLook::Start() {
    if (!view || !getComponent<Image>()) throw std::runtime_error("TabLook on \"" + gameObject().path() + "\": needs a view and an Image");
}

void TabLook::OnEnable() {
    // Start's check may not have run yet at the first enable, so missing parts are passed over
    // here.
    if (view && getComponent<Image>()) Update();
}

void TabLook::Update() { getComponent<Image>()->color = view->activeSelf() ? chosenColor : otherColor; }
