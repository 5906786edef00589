#pragma once
// Menu swaps load the other menu scene without saving first.

#include "platform/Component.h"
#include "platform/Describe.h"

class MenuSwap final : public Component {
public:
    static void describe(Describe<MenuSwap>& d);
    void GoToMenu();
    void GoToShop();
};
