#pragma once
// A snowfall that thickens with distance: x / 3000 flakes a second (100 at 300000).

#include "platform/Component.h"
#include "platform/Describe.h"

class ParticleSystem;

class ParticleEmissionSnow final : public Component {
public:
    ParticleSystem* myParticleSystem = nullptr;  // own emitter, found at creation
    GameObject* player = nullptr;                // whose x drives it, set on the scene

    static void describe(Describe<ParticleEmissionSnow>& d);
    void Start() override;
    void Update() override;
};
