#pragma once
// A glow that follows the ball and grows with its speed: scale speed / 80 on every axis.

#include "platform/Component.h"
#include "platform/Describe.h"

class BallScript;

class ParticuleBall final : public Component {
public:
    BallScript* ballScript = nullptr;  // tag "Player", found at creation

    static void describe(Describe<ParticuleBall>&) {}
    void Start() override;
    void Update() override;
};
