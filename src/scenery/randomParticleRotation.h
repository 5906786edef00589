#pragma once
// Gives a decoration a random turn, 0..360 degrees about each chosen axis, every time it shows.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "scenery/FlatTurn.h"

class randomParticleRotation final : public Component {
public:
    bool x = false, y = false, z = false;  // the axes to turn, set by the designer

    static void describe(Describe<randomParticleRotation>& d);
    void OnEnable() override;

private:
    FlatTurn turn;
};
