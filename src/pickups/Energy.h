#pragma once
// An energy drop: fills part of the energy gauge; drifts to the ball within magnet range.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class Energy final : public Component, public IActivableObject {
public:
    int amountToIncrease = 0;
    GameObject* player = nullptr;  // the ball, found at start

    static void describe(Describe<Energy>& d);
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;
};
