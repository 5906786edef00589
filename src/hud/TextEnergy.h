#pragma once
// The energy gauge's stage label: "0/3" empty, "1/3" and "2/3" on the way, "3/3" full.

#include "platform/Component.h"
#include "platform/Describe.h"

class EnergyTank;
class Text;

class TextEnergy final : public Component {
public:
    Text* text = nullptr;              // its own label, found at creation
    EnergyTank* energyTank = nullptr;  // set by the designer

    static void describe(Describe<TextEnergy>& d);
    void Start() override;
    void Update() override;
};
