#pragma once
// A decoration that keeps turning: adds (xRotation, yRotation, zRotation) degrees every
// 0.0167 s of game time, from its creation or from clickOn until clickOff or deactivation.
// Each clickOn starts one more series of turns, so a second one doubles the rate.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "scenery/FlatTurn.h"

class rotation final : public Component {
public:
    float xRotation = 0, yRotation = 0, zRotation = 0;  // degrees per turn, set by the designer

    static void describe(Describe<rotation>& d);
    void Start() override;
    void OnDisable() override;
    void clickOn();
    void clickOff();
    void rotate();

    static constexpr float kInterval = 0.0167f;  // game seconds between turns

private:
    Routine turnEvery();
    FlatTurn turn;
};
