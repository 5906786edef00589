// The run's pieces read at a glance: gold is no second ball, energy is not the power button's
// colour, the gauges carry their pickup's icon, the power button looks ready or not, the hint
// stands on a panel and the ink gauge blinks when low. Read from the game's real content.

#include "RunFixture.h"
#include "platform/Animator.h"
#include "platform/Graphics.h"
#include "run/EnergyTank.h"
#include "run/InkTank.h"

#include <cmath>
#include <string>

namespace {

float difference(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class HudLooks : public RunFixture {
protected:
    const SpriteRenderer& spriteOf(const std::string& templateName) {
        GameObject& o = engine().instantiate(engine().templateNamed(templateName), {0, 9000, 0});
        return *o.getComponent<SpriteRenderer>();
    }
};

TEST_F(HudLooks, pickupsLookUnlikeTheBallAndThePowerButton) {
    loadRun();
    startRun();
    const SpriteRenderer& ball = component<SpriteRenderer>("tag:Player");
    for (const char* gold : {"Gold", "Gold20", "Gold50"}) {
        const SpriteRenderer& coin = spriteOf(gold);
        EXPECT_TRUE(coin.shape != ball.shape || difference(coin.color, ball.color) > 0.3f)
            << gold << " looks like the ball";
    }
    const Color energy = spriteOf("Energy").color;
    EXPECT_GT(difference(energy, Color{0, 1, 1, 1}), 0.6f) << "energy is not the idle power button's cyan";
    EXPECT_LT(difference(energy, component<Image>("Canvas/EnergyGauge").color), 0.05f) << "energy fills its gauge's colour";
    EXPECT_LT(difference(component<Image>("Canvas/EnergyIcon").color, energy), 0.05f);
    EXPECT_LT(difference(component<Image>("Canvas/InkIcon").color, spriteOf("Ink").color), 0.05f);
    for (const char* icon : {"Canvas/InkIcon", "Canvas/EnergyIcon"})
        EXPECT_TRUE(object(icon).activeInHierarchy()) << icon << " shows with the gauges";
}

TEST_F(HudLooks, thePowerButtonLooksReadyOnlyWhenItIs) {
    loadRun();
    startRun();
    frames(2);
    const Image& button = component<Image>("Canvas/PowerButton");
    EXPECT_NEAR(button.color.a, 0.3f, 1e-4f) << "not ready: dim";
    component<EnergyTank>("tag:EnergyTank").IncreaseEnergy(3000);
    frames(10);
    EXPECT_GT(button.color.a, 0.9f) << "ready: lit";
    EXPECT_GT(difference(button.color, Color{0, 1, 1, 1}), 0.3f) << "and in another colour";
}

TEST_F(HudLooks, theEarlyPressHintStandsOnAPanel) {
    loadRun();
    startRun();
    const Image* panel = object("Canvas/EnergyHint").getComponent<Image>();
    ASSERT_NE(panel, nullptr);
    EXPECT_GT(difference(panel->color, component<Text>("Canvas/EnergyHint").color), 1.5f) << "words and panel contrast";
    EXPECT_FALSE(panel->raycastTarget) << "the hint takes no presses from the button beside it";
}

TEST_F(HudLooks, theInkGaugeBlinksBelowAQuarter) {
    loadRun();
    startRun();
    InkTank& ink = component<InkTank>("tag:InkTank");
    const Image& gauge = component<Image>("tag:InkTank");
    ink.DecreaseInk(static_cast<int>(0.8f * 1500));
    bool turnedRed = false;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        turnedRed = turnedRed || (gauge.color.r > 0.9f && gauge.color.g < 0.5f);
    }
    EXPECT_TRUE(turnedRed) << "the low-ink blink shows";
    ink.IncreaseInk(1500);
    frames(2);
    EXPECT_EQ(gauge.color, (Color{1, 1, 1, 1})) << "a refilled gauge is white again";
}

}  // namespace
