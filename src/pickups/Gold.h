#pragma once
// A gold piece: adds its worth to the player's gold; drifts to the ball within magnet range.
// Every worth has its own template; they differ only in amountOfGold and look.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class GameManager;

class Gold final : public Component, public IActivableObject {
public:
    int amountOfGold = 1;
    GameManager* gm = nullptr;     // found at start
    GameObject* player = nullptr;  // the ball, found at start

    static void describe(Describe<Gold>& d);
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;
};
