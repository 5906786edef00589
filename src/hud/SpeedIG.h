#pragma once
// The speed readout of a run, in the speed colours.

#include "platform/Component.h"
#include "platform/Describe.h"

class Text;

class SpeedIG final : public Component {
public:
    GameObject* player = nullptr;

    static void describe(Describe<SpeedIG>& d);
    void Start() override;
    void FixedUpdate() override;

private:
    Text* text = nullptr;
};
