#pragma once
// The floating ink label: a fixed text over the ball for 0.8 s after an ink pickup.

#include "platform/Component.h"
#include "platform/Describe.h"

class GameManager;
class Text;

class InkDisplayText final : public Component {
public:
    Text* text = nullptr;         // own label (or a child's); its text is the scene's
    Transform* player = nullptr;  // the ball, tag "Player"
    GameManager* gm = nullptr;    // tag "GameManager"

    static void describe(Describe<InkDisplayText>&) {}
    void Start() override;
    void Update() override;
};
