/*
 * Two handlers, exposed by name through describe, each ask the engine for a scene by name.
 */
#include "run/MenuSwap.h"

#include "platform/Engine.h"

void MenuSwap::describe(Describe<MenuSwap>& d) {
    d.method("GoToMenu", &MenuSwap::GoToMenu).method("GoToShop", &MenuSwap::GoToShop);
}

void MenuSwap::GoToMenu() { engine().loadScene("Menu"); }
void MenuSwap::GoToShop() { engine().loadScene("Shop"); }
