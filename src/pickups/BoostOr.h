#pragma once
// The golden cloud: a tall throw upwards that also counts for the achievements; it stays.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class BoostOr final : public Component, public IActivableObject {
public:
    const Template* particle = nullptr;  // effect cloned where it is touched

    static void describe(Describe<BoostOr>& d);
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;
};
