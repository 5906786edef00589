#pragma once
// A speed ring: a push forward, gentler when the ball is already fast; it stays.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class BallScript;

class Accelerateur final : public Component, public IActivableObject {
public:
    const Template* particle = nullptr;  // effect cloned where it is touched
    BallScript* player = nullptr;        // the ball, found at creation

    static void describe(Describe<Accelerateur>& d);
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;
};
