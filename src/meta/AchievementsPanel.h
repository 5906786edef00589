#pragma once
// The achievement list of the menu: one row per completed achievement, with its date.

#include "platform/Component.h"
#include "platform/Describe.h"

struct Template;

class AchievementsPanel final : public Component {
public:
    const Template* achTemplate = nullptr;  // one row: "AchName", "Description", "Date", "GoldText"
    GameObject* achPanel = nullptr;         // the container of the rows
    GameObject* emptyNote = nullptr;        // optional: shown while no achievement is completed

    static void describe(Describe<AchievementsPanel>& d);
    // After every creation step of the scene, so the kept achievements are there.
    void Start() override;
};
