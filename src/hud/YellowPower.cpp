#include "hud/YellowPower.h"

#include "meta/Inventory.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/EnergyTank.h"

namespace {
constexpr Color kDim{0, 1, 1, 0.3f};
}

void YellowPower::describe(Describe<YellowPower>&) {}

void YellowPower::Start() {
    energyTank = &engine().require<EnergyTank>("EnergyTank");
    inventory = &engine().require<Inventory>("Inventory");
    animator = getComponent<Animator>();
    image = getComponent<Image>();
    image->color = kDim;
}

// The thrust ball can fire a third of the gauge at a time, the others only a full gauge.
bool YellowPower::ready() const {
    const BallItem* ball = inventory->equipedBall;
    const bool thrust = ball && ball->powerScriptName == "MobyDick";
    return energyTank->IsFull() || (thrust && energyTank->energyTankSlider->fillAmount() > 0.33f);
}

// Once clickable, the image stays a pointer target for the rest of the scene.
void YellowPower::Update() {
    if (inventory->equipedBall) image->shape = inventory->equipedBall->powerSprite;
    if (ready()) {
        animator->setEnabled(true);
        image->raycastTarget = true;
    } else {
        animator->setEnabled(false);
        image->color = kDim;
    }
}
