#pragma once
// The ball's trail shows only at speed.

#include "platform/Component.h"
#include "platform/Describe.h"

class BallScript;
class TrailRenderer;

class Trailball final : public Component {
public:
    static void describe(Describe<Trailball>&) {}
    void Start() override;
    void Update() override;

private:
    BallScript* player = nullptr;
    TrailRenderer* trail = nullptr;
};
