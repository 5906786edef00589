#pragma once
// The distance readout of a run.

#include "platform/Component.h"
#include "platform/Describe.h"

class Text;
class ShineEffect;

// The distance readout: shines for a while at the start of every block of 100000 units.
// It changes only as the world steps, so it holds while the game is paused; it shows where the
// frame's steps left the ball, the very distance the game scores (and saves at the fall).
class DistanceIG final : public Component {
public:
    GameObject* player = nullptr;

    static void describe(Describe<DistanceIG>& d);
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    // Within the first 1000 units of a block of 100000, by the remainder with the sign of x.
    static bool shines(float x);

private:
    Routine shineFor();
    Text* text = nullptr;
    ShineEffect* shiny = nullptr;
    bool stepped = false;  // a physics step ran since the text was last written
    bool shining = false;  // within its 4.5 s of game time
};
