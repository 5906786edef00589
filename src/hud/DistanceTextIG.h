#pragma once
// The distance label shown when a run starts ("15230m"); it hides itself 3.5 s later.

#include "platform/Component.h"
#include "platform/Describe.h"

class Text;

class DistanceTextIG final : public Component {
public:
    GameObject* player = nullptr;  // the ball, set on the scene

    static void describe(Describe<DistanceTextIG>& d);
    void Start() override;
    void FixedUpdate() override;

private:
    Text* text = nullptr;
};
