#pragma once
// A dark cloud that pushes the ball back and down, unless the ball is a ghost; it stays.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class Downer final : public Component, public IActivableObject {
public:
    const Template* particle = nullptr;  // effect cloned where it is touched

    static void describe(Describe<Downer>& d);
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;
};
