#pragma once
// An emitter stepped with the physics, one physics step at a time: it stands still whenever
// the world does. Restart and Stop are for buttons and other designer wiring.

#include "platform/Component.h"
#include "platform/Describe.h"

class ParticleSystem;

class ParticleSystemFixedTime final : public Component {
public:
    ParticleSystem* ps = nullptr;  // own emitter, found at creation
    bool playing = false;

    static void describe(Describe<ParticleSystemFixedTime>& d);
    void Start() override;
    void FixedUpdate() override;
    // Back to time 0, children included, and playing.
    void Restart();
    void Stop();

private:
    template <class F> void forEachEmitter(F fn);
};
