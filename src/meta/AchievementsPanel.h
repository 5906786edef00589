#pragma once
// The achievement list of the menu: one row per completed achievement, with its date.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

#include <string>
#include <vector>

struct Template;
class GridLayout;

class AchievementsPanel final : public Component {
public:
    const Template* achTemplate = nullptr;  // one row: "AchName", "Description", "Date", "GoldText"
    GameObject* achPanel = nullptr;         // the container of the rows
    GameObject* emptyNote = nullptr;        // optional: shown while no achievement is completed
    // On a portrait screen (a canvas taller than wide) the rows are taller, their texts larger
    // (each part's own PortraitPlace): the list's grid takes this cell size, and a description
    // longer than `portraitLineLength` characters goes on two lines of about equal length.
    Vec2 portraitCellSize;        // canvas units; with a 0 the grid keeps its own
    int portraitLineLength = 0;   // characters; 0 keeps every description on one line

    static void describe(Describe<AchievementsPanel>& d);
    // After every creation step of the scene, so the kept achievements are there.
    void Start() override;
    // Follows the screen when it turns.
    void Update() override;

    // The text broken at the space nearest its middle when it has more than `length`
    // characters (and a space to break at); otherwise as it is.
    static std::string onTwoLines(const std::string& text, int length);

private:
    void layOut(bool portrait);
    bool portraitNow() const;
    GridLayout* grid_ = nullptr;
    Vec2 landscapeCellSize_;
    std::vector<std::string> descriptions_;  // of the rows, in their order, on one line
    bool portrait_ = false;
};
