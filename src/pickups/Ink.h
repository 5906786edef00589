#pragma once
// An ink drop: refills part of the ink gauge; drifts to the ball within magnet range.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class Ink final : public Component, public IActivableObject {
public:
    int amountToIncrease = 0;
    GameObject* player = nullptr;  // the ball, found at start

    static void describe(Describe<Ink>& d);
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;
};
