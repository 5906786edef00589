#pragma once
// The effect of a fallen ball: it stays on the ball and goes 4 s of game time after it first
// showed.

#include "platform/Component.h"
#include "platform/Describe.h"

class ParticleTomb final : public Component {
public:
    Transform* player = nullptr;  // the ball, tag "Player", found at creation

    static void describe(Describe<ParticleTomb>&) {}
    void Start() override;
    void Update() override;
};
