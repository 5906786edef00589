#pragma once
// One ball's own trail of particles. Each is named after a ball's `ballParticle`; only the one
// of the equipped ball stays, and it sheds particles only fast (speed / 150 a second above 800).

#include "platform/Component.h"
#include "platform/Describe.h"

class BallScript;
class Inventory;
class ParticleSystem;

class ParticleBall2 final : public Component {
public:
    ParticleSystem* particle = nullptr;  // own emitter
    BallScript* ballScript = nullptr;    // tag "Player"
    Inventory* inventory = nullptr;      // tag "Inventory"

    static void describe(Describe<ParticleBall2>&) {}
    void Start() override;
    void Update() override;
    static float emissionFor(float speed) { return speed > 800 ? speed / 150 : 0; }
};
