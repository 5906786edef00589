#pragma once
// The rare big ink refill. Never pulled by the magnet.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class InkFull final : public Component, public IActivableObject {
public:
    int amountToIncrease = 0;
    bool isTouched = false;  // designer switch: the refill removes itself as soon as it starts

    static void describe(Describe<InkFull>& d);
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;
};
