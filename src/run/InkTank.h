#pragma once
// The ink gauge: its level is the fill amount of its UI image, ink left over capacity.

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Ui.h"

class InkTank final : public Component {
public:
    static void describe(Describe<InkTank>& d);
    // The gauge is ready as soon as it is shown: the press that opens the run draws at once.
    void Awake() override;
    void Update() override;

    void DecreaseInk(int amount);
    void IncreaseInk(int amount);  // plays the shine first, in every case
    bool IsEmpty() const;
    bool IsFull() const;
    float fill() const;

private:
    Image* inkTankSlider = nullptr;
    float maxValue = 1000;  // ink units; replaced by GameManager.ink at creation
    Animator* animator = nullptr;
    ShineEffect* shine = nullptr;
};
