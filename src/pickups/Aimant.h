#pragma once
// A magnet: widens the range from which collectibles fly to the ball for a while; taken on touch.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class Aimant final : public Component, public IActivableObject {
public:
    static void describe(Describe<Aimant>& d);
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;
};
