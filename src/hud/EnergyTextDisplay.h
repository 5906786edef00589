#pragma once
// The floating energy label: the gauge's stage ("1/3", "2/3", "FULL") over the ball for 0.8 s
// after an energy pickup.

#include "platform/Component.h"
#include "platform/Describe.h"

#include <string>

class EnergyTank;
class GameManager;
class Text;

class EnergyTextDisplay final : public Component {
public:
    Text* text = nullptr;         // own label (or a child's), found at creation
    Transform* player = nullptr;  // the ball, tag "Player"
    GameManager* gm = nullptr;    // tag "GameManager"
    EnergyTank* energyTank = nullptr;  // tag "EnergyTank"

    static void describe(Describe<EnergyTextDisplay>&) {}
    void Start() override;
    void Update() override;

    // The stage of a gauge; an empty gauge, or one at exactly 0.6, keeps the text it has.
    static void stageText(std::string& text, const EnergyTank& tank);
};
