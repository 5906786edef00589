#pragma once
// A burst sized by the ball's speed when it appears: speed / 2 particles a second.

#include "platform/Component.h"
#include "platform/Describe.h"

class BallScript;
class ParticleSystem;

class ParticleBreakEmission final : public Component {
public:
    ParticleSystem* particle = nullptr;  // own emitter
    BallScript* player = nullptr;        // tag "Player"

    static void describe(Describe<ParticleBreakEmission>&) {}
    void Start() override;
};
