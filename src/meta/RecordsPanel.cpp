/*
 * Switches sub-panels in one pass that turns each on or off by exact name match, skipping null
 * slots in the list.
 */
#include "meta/RecordsPanel.h"

#include "platform/GameObject.h"

void RecordsPanel::describe(Describe<RecordsPanel>& d) {
    d.field("panelToSwap", &RecordsPanel::panelToSwap).method("SwitchPanel", &RecordsPanel::SwitchPanel);
}

void RecordsPanel::SwitchPanel(std::string name) {
    for (GameObject* panel : panelToSwap)
        if (panel) panel->setActive(panel->name == name);
}
