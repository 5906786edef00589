#pragma once
// A mushroom: the ball grows (and falls harder) unless it is already big; eaten on touch.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class Shroom final : public Component, public IActivableObject {
public:
    const Template* particle = nullptr;  // effect cloned where it is touched

    static void describe(Describe<Shroom>& d);
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;
};
