#pragma once
// Turns the ball into a ghost for a while, unless it is one already or floats; taken on touch.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Graphics.h"

class Invincibility final : public Component, public IActivableObject {
public:
    Material mat;  // given to the ball's trail while it is a ghost

    static void describe(Describe<Invincibility>& d);
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;
};
