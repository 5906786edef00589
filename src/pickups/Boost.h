#pragma once
// A cloud that throws the ball up and forward; it stays for the next touch.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class Boost final : public Component, public IActivableObject {
public:
    const Template* particle = nullptr;  // effect cloned where it is touched

    static void describe(Describe<Boost>& d);
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;
};
