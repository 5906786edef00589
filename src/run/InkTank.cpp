/*
 * Holds the ink as the fill amount of an image: callers pass ink units, Awake fixes how many make
 * a full gauge, and Update switches a low-ink animation on and off from the level.
 */
#include "run/InkTank.h"

#include "platform/Engine.h"
#include "run/GameManager.h"

void InkTank::describe(Describe<InkTank>& d) {
    d.method("IncreaseInk", &InkTank::IncreaseInk)
        .method("DecreaseInk", &InkTank::DecreaseInk)
        .method("IsEmpty", &InkTank::IsEmpty)
        .method("IsFull", &InkTank::IsFull);
}

void InkTank::Awake() {
    maxValue = static_cast<float>(engine().require<GameManager>("GameManager").ink);
    inkTankSlider = getComponent<Image>();
    animator = getComponent<Animator>();
    shine = getComponent<ShineEffect>();
    inkTankSlider->setFillAmount(maxValue / maxValue);
}

void InkTank::Update() {
    if (inkTankSlider->fillAmount() < 0.25f) {
        if (animator) animator->setEnabled(true);
    } else {
        if (animator) animator->setEnabled(false);
        // With the animation off, the colour is put back to white so that no tint from it remains.
        inkTankSlider->color = {1, 1, 1, 1};
    }
}

void InkTank::DecreaseInk(int amount) {
    if (IsEmpty()) return;
    // With a capacity of 1500, a cost of 5 takes 1/300 of the gauge, so about 300 such calls empty
    // a full one.
    inkTankSlider->setFillAmount(inkTankSlider->fillAmount() - static_cast<float>(amount) / maxValue);
}

void InkTank::IncreaseInk(int amount) {
    if (shine) shine->Play();
    if (IsFull()) return;
    inkTankSlider->setFillAmount(inkTankSlider->fillAmount() + static_cast<float>(amount) / maxValue);
}

bool InkTank::IsEmpty() const { return inkTankSlider->fillAmount() <= 0; }
bool InkTank::IsFull() const { return inkTankSlider->fillAmount() == 1; }
float InkTank::fill() const { return inkTankSlider->fillAmount(); }
