// The energy stage label follows the gauge; exactly 0.6 matches no stage.
#include "../pickups/PickupWorld.h"

#include "platform/Ui.h"
#include "run/EnergyTank.h"

// Sets the gauge directly or through IncreaseEnergy, runs one frame and reads the stage text on
// the canvas, which is the order the label needs to catch up with the gauge.
class EnergyStages : public PickupWorld {};

TEST_F(EnergyStages, labelFollowsTheGaugeStages) {
    auto& tank = *object("Canvas/EnergyGauge").getComponent<EnergyTank>();
    auto& label = *object("Canvas/EnergyText").getComponent<Text>();
    // An empty gauge reads 0/3, anything above it and under 0.6 reads 1/3, anything between 0.6
    // and 1 reads 2/3, and 3/3 needs a full 1.
    struct Case {
        float fill;
        const char* text;  // nullptr: the previous text stays
    } cases[] = {{0, "0/3"},    {0.3f, "1/3"},    {0.5999f, "1/3"}, {0.6f, nullptr}, {0.6001f, "2/3"},
                 {0.99999f, "2/3"}, {1, "3/3"}, {0.6f, nullptr}, {0.01f, "1/3"}};
    for (const auto& c : cases) {
        label.text = "before";
        tank.energyTankSlider->setFillAmount(c.fill);
        frames(1);
        EXPECT_EQ(label.text, c.text ? c.text : "before") << c.fill;
    }
}

TEST_F(EnergyStages, threeThirdsOfEnergyReadFull) {
    auto& tank = *object("Canvas/EnergyGauge").getComponent<EnergyTank>();
    auto& label = *object("Canvas/EnergyText").getComponent<Text>();
    const char* expected[] = {"1/3", "2/3", "3/3"};
    for (const char* text : expected) {
        // Each call adds a third of the gauge: about 0.33 is under 0.6, about 0.67 is over it, and
        // the third call must reach 1 in full.
        tank.IncreaseEnergy(1000);
        frames(1);
        EXPECT_EQ(label.text, text);
    }
}
