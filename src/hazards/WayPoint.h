#pragma once
// Moves the target point that projectiles chase to its own object every half second: on the
// ball, the point trails where the ball was up to half a second ago.

#include "platform/Component.h"
#include "platform/Describe.h"

class WayPoint final : public Component {
public:
    GameObject* wayPoint = nullptr;  // the object named "wayPoint"; set by the designer
    float timer = 0.5f;              // seconds to the next move

    static void describe(Describe<WayPoint>& d);
    void Start() override;
    void Update() override;
    void UpdatePosition();
};
