#pragma once
// Keeps its object under the ball at the world's bottom: at the ball's x, at the fixed height
// 990, 8 units behind the ball in depth. It carries what the ball sees as it nears the ground.

#include "platform/Component.h"
#include "platform/Describe.h"

class EndWorld final : public Component {
public:
    static constexpr float kHeight = 990;  // world y it stays at
    static constexpr float kBehind = 8;    // added to the ball's z

    GameObject* player = nullptr;  // the ball; set by the designer

    static void describe(Describe<EndWorld>& d);
    void Start() override;
    void Update() override;
};
