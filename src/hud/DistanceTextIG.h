#pragma once
// The distance label shown when a run starts ("15230m"); it hides itself 3.5 s later, or at the
// fall if the run ends sooner. Like the distance readout it changes only as the world steps and
// shows where the frame's steps left the ball.

#include "platform/Component.h"
#include "platform/Describe.h"

class Text;

class DistanceTextIG final : public Component {
public:
    GameObject* player = nullptr;  // the ball, set on the scene

    static void describe(Describe<DistanceTextIG>& d);
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    Text* text = nullptr;
    bool stepped = false;  // a physics step ran since the text was last written
};
