#pragma once
// The floating gold label: the gold gained in this run, over the ball for 0.8 s after a pickup.

#include "platform/Component.h"
#include "platform/Describe.h"

class Achievements;
class Text;

class GoldTextDisplay final : public Component {
public:
    Text* text = nullptr;         // own label (or a child's), found at creation
    Transform* player = nullptr;  // the ball, tag "Player"
    Achievements* gm = nullptr;   // tag "Achievements"

    static void describe(Describe<GoldTextDisplay>&) {}
    void Start() override;
    void Update() override;
};
