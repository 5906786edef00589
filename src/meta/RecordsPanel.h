#pragma once
// The menu's records panel: its tabs show one sub-panel by name.

#include "platform/Component.h"
#include "platform/Describe.h"

#include <string>
#include <vector>

class RecordsPanel final : public Component {
public:
    std::vector<GameObject*> panelToSwap;  // the sub-panels; set by the designer

    static void describe(Describe<RecordsPanel>& d);
    // Shows the sub-panels of that name and hides the others; a name of none hides them all.
    void SwitchPanel(std::string name);
};
