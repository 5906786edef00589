// The run's pieces read at a glance: gold is no second ball, energy is not the power button's
// colour, the gauges carry their pickup's icon, the power button looks ready or not, the hint
// stands on a panel and the ink gauge blinks when low. Read from the game's real content.

#include "RunFixture.h"
#include "platform/Animator.h"
#include "meta/Achievements.h"
#include "platform/Graphics.h"
#include "run/GameManager.h"
#include "run/EnergyTank.h"
#include "run/InkTank.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Sums the gaps of the three colour channels, so white against cyan gives 1 and black against
// white gives 3. Alpha is left out, which is why the power button's dimming is checked on its own.
float difference(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class HudLooks : public RunFixture {
protected:
    // Spawns a real instance at height 9000 and hands back a reference into it, so the result is
    // good for as long as that object stays in the scene. The template must carry a
    // SpriteRenderer, since the pointer is dereferenced unchecked.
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
        // Either a different shape or a clear colour gap is enough to tell a coin from the ball.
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
    // The button reference stays bound to the live component, so the checks after these frames
    // read its new colour without another lookup.
    component<EnergyTank>("tag:EnergyTank").IncreaseEnergy(3000);
    frames(10);
    EXPECT_GT(button.color.a, 0.9f) << "ready: lit";
    // Alpha does not count in difference, so a cyan button that merely became opaque would fail
    // here.
    EXPECT_GT(difference(button.color, Color{0, 1, 1, 1}), 0.3f) << "and in another colour";
}

TEST_F(HudLooks, theEarlyPressHintStandsOnAPanel) {
    loadRun();
    startRun();
    const Image* panel = object("Canvas/EnergyHint").getComponent<Image>();
    // Stops the test before a missing Image is dereferenced. Panel and words are read from the
    // same object.
    ASSERT_NE(panel, nullptr);
    // Half of the largest possible difference, 3.
    EXPECT_GT(difference(panel->color, component<Text>("Canvas/EnergyHint").color), 1.5f) << "words and panel contrast";
    EXPECT_FALSE(panel->raycastTarget) << "the hint takes no presses from the button beside it";
}

TEST_F(HudLooks, theInkGaugeBlinksBelowAQuarter) {
    loadRun();
    startRun();
    InkTank& ink = component<InkTank>("tag:InkTank");
    const Image& gauge = component<Image>("tag:InkTank");
    // Takes 1200 of the 1500 units, leaving at most 300, a fifth of the gauge and so below the
    // quarter where the blink begins.
    ink.DecreaseInk(static_cast<int>(0.8f * 1500));
    bool turnedRed = false;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        // The colour changes from frame to frame, so one sample could land on a pale moment. The
        // flag remembers a red seen in any of the 40 frames.
        turnedRed = turnedRed || (gauge.color.r > 0.9f && gauge.color.g < 0.5f);
    }
    EXPECT_TRUE(turnedRed) << "the low-ink blink shows";
    ink.IncreaseInk(1500);
    frames(2);
    // An exact comparison: a gauge left partway through its blink, even slightly tinted, fails.
    EXPECT_EQ(gauge.color, (Color{1, 1, 1, 1})) << "a refilled gauge is white again";
}

// Where a drawn point sits in the element's own unturned frame.
Vec2 unturned(const UiTurn& turn, Vec2 drawn) {
    // Undoes a turn in reverse order: the shift comes off first, then the opposite angle is
    // applied with no shift of its own. This inverts apply as long as apply rotates first and
    // shifts last.
    const UiTurn back{-turn.degrees, {}};
    return back.apply(drawn - turn.shift);
}

bool inside(const Rect& outer, const Rect& inner) {
    // Lets rounding pass on each side: with an outer edge at 10, an inner edge at 9.995 still
    // counts as inside and one at 9.98 does not.
    constexpr float kSlack = 0.01f;
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack && inner.max.x <= outer.max.x + kSlack &&
           inner.max.y <= outer.max.y + kSlack;
}

TEST_F(HudLooks, theAchievementPopupKeepsItsContentsInsideItAsItPopsAndSwings) {
    loadRun();
    startRun();
    frames(5);
    component<Achievements>("tag:Achievements").goldenTouched = true;  // the golden cloud's achievement
    frames(1);
    const UiRect& popup = component<UiRect>("tag:AchievementInGame");
    // Without this flag a popup that never animated would pass every check in the loop.
    bool scaled = false;
    for (int i = 0; i < 45; ++i) {
        const UiTurn frame = popup.drawnTurn();
        scaled = scaled || popup.transform().localScale.x != 1;
        const Rect box = popup.rect();
        Rect parts[3];
        // The order of the names fixes the slots: parts[1] is the name and parts[2] the gold, as
        // the gap check after the loop relies on.
        int n = 0;
        for (const char* child : {"Cup", "Text", "GoldText"}) {
            const UiRect& part = *popup.gameObject().child(child)->getComponent<UiRect>();
            const UiTurn turn = part.drawnTurn();
            // An equal angle is not enough, because a child turning about its own centre would
            // have it too. The centre checks below catch that case.
            EXPECT_FLOAT_EQ(turn.degrees, frame.degrees) << child << " turns with the popup, frame " << i;
            // Its drawn centre, brought back into the popup's frame, is its laid-out centre.
            const Vec2 back = unturned(frame, turn.apply(part.rect().center()));
            EXPECT_NEAR(back.x, part.rect().center().x, 0.05f) << child << ", frame " << i;
            EXPECT_NEAR(back.y, part.rect().center().y, 0.05f) << child << ", frame " << i;
            // Laid-out boxes can be compared without their turn: once a part is known to turn with
            // the popup, being inside before the turn means being inside after it.
            EXPECT_TRUE(inside(box, part.rect())) << child << " inside the popup, frame " << i;
            parts[n++] = part.rect();
        }
        EXPECT_LE(parts[1].max.x, parts[2].min.x) << "the name and the gold stay apart, frame " << i;
        frames(1);
    }
    EXPECT_TRUE(scaled) << "the popup pops";
    // By now the 45 frames have played the whole motion, so angle and scale must be back at
    // exactly 0 and 1, not merely close.
    EXPECT_EQ(popup.drawnTurn().degrees, 0) << "and rests upright";
    EXPECT_EQ(popup.transform().localScale.x, 1);
    EXPECT_GT(popup.rect().min.y, 0) << "risen into view";
}

// The expected shares follow the absolute cosine of the turn, floored at kSpinEdge. Spin 1 for
// 0.125 s is 45 degrees, giving sqrt(0.5), about 0.707; at 0.25 s it is 90 degrees, where the
// cosine is 0 and the floor takes over.
TEST(SpriteSpin, aSpinningSpriteNarrowsToItsEdgeAndWidensAgain) {
    // Reading both constants from the class keeps the table valid when they are retuned, provided
    // the edge stays below sqrt(0.5).
    const float wave = SpriteRenderer::kSpinWave, edge = SpriteRenderer::kSpinEdge;
    struct Case {
        float spin;
        // A double, because near 1e6 seconds a float moves in steps of 1/16 s, which is 22.5
        // degrees at spin 1.
        double seconds;
        float x, share;
    } cases[] = {
        {0, 12.3, 40, 1},                    // not spinning: whole
        {1, 0, 0, 1},       {1, 0.125, 0, std::sqrt(0.5f)}, {1, 0.25, 0, edge},  // edge-on, never thinner
        {1, 0.5, 0, 1},     {2, 0.125, 0, edge},             {-1, 0.125, 0, std::sqrt(0.5f)},
        {1, 0.5, wave / 4, edge},            // further right, later in its turn
        {1, 0.5, wave, 1},                   // a whole wave further: in step again
        {1, 1e6 + 0.125, 0, std::sqrt(0.5f)},  // hours into a session the turn is still exact
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SpriteRenderer::spinShare(c.spin, c.seconds, c.x), c.share, 1e-4f) << c.spin << " " << c.seconds << " " << c.x;
}

TEST_F(HudLooks, goldPiecesSpin) {
    loadRun();
    for (const char* gold : {"Gold", "Gold20", "Gold50", "Gold99", "Gold420", "EventGold1", "EventGold2", "EventGold3"})
        EXPECT_GT(spriteOf(gold).spin, 0) << gold;
    EXPECT_EQ(component<SpriteRenderer>("tag:Player").spin, 0) << "the ball itself does not";
}

TEST_F(HudLooks, theRunsWordsAreInThePlayersLanguage) {
    struct Case {
        const char* path;
        const char* french;
        const char* english;
    } cases[] = {
        {"Canvas/PowerButton/Label", "POUVOIR", "POWER"},
        {"Canvas/PausePanel/Resume/Label", "Reprendre", "Resume"},
        {"Canvas/GameOverPanel/Again/Label", "Rejouer", "Play again"},
        {"Canvas/GameOverPanel/Menu/Label", "Menu", "Menu"},
        {"Canvas/GameOverPanel/Result/Title", "Partie terminée", "Game over"},
    };
    // The first load brings in the GameManager that holds the language. It survives the load
    // inside the loop, so the scene built there starts with the language just set.
    loadRun();
    for (int lang : {0, 1}) {
        engine().require<GameManager>("GameManager").gameData.language = lang;
        loadRun();
        // Read before startRun, which removes the gate from the scene.
        EXPECT_EQ(component<Text>("Canvas/StartGate").text, lang == 0 ? "Touche pour commencer" : "Touch to start");
        startRun();
        for (const Case& c : cases)  // labels of hidden panels too
            for (GameObject* o = &object(c.path); o; o = o->parent()) o->setActive(true);
        frames(1);
        for (const Case& c : cases) EXPECT_EQ(component<Text>(c.path).text, lang == 0 ? c.french : c.english) << c.path;
    }
}

}  // namespace

// The run's readouts and buttons on phones held either way: on the screen, the groups apart (the
// gauges, the distance box, the pause button), and on a portrait screen the buttons take a thumb
// and the words read without squinting; a tap where the pause button is drawn pauses.
TEST_F(HudLooks, theHudFitsEveryShapeWithThumbSizedButtons) {
    struct Screen {
        int width, height;
    } screens[] = {{1280, 720}, {2340, 1080}, {720, 1280}, {390, 844}, {1080, 2340}, {768, 1024}};
    const char* const gauges[] = {"Canvas/InkIcon", "Canvas/EnergyIcon", "Canvas/InkFrame", "Canvas/EnergyFrame", "Canvas/EnergyStage"};
    const char* const distance[] = {"Canvas/DistanceBack", "Canvas/Distance", "Canvas/Speed"};
    const char* const buttons[] = {"Canvas/PauseButton", "Canvas/PowerButton"};
    const char* const words[] = {"Canvas/EnergyStage", "Canvas/Distance", "Canvas/Speed", "Canvas/PowerButton/Label",
                                 "Canvas/EnergyHint", "Canvas/DistanceText"};
    for (const Screen& s : screens) {
        // The size is set before the load so that the scene starts out on this screen.
        engine().screen.width = s.width;
        engine().screen.height = s.height;
        const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height);
        loadRun();
        const float narrow = static_cast<float>(std::min(s.width, s.height));
        const bool portrait = s.height > s.width;
        // Both limits scale with the short side. A 720x1280 screen needs buttons of 44 * 720 /
        // 390, about 81 px, and words of 24 px; a 1280x720 one needs 44 px buttons.
        const float fingertip = 44.0f * narrow / (portrait ? 390.0f : 720.0f), readable = 13.0f * narrow / 390.0f;
        // The smallest box around a whole group, so a piece of another group sitting in a gap also
        // counts as an overlap. The list must hold at least one path.
        auto bounds = [&](const char* const* paths, size_t n) {
            Rect all = onScreen(paths[0]);
            for (size_t i = 1; i < n; ++i) {
                const Rect r = onScreen(paths[i]);
                all = {{std::min(all.min.x, r.min.x), std::min(all.min.y, r.min.y)}, {std::max(all.max.x, r.max.x), std::max(all.max.y, r.max.y)}};
            }
            return all;
        };
        // The start's prompt and hint: readable and on the screen.
        for (const char* prompt : {"Canvas/StartGate", "Canvas/StartGate/Hint"}) {
            const Rect r = onScreen(prompt);
            EXPECT_TRUE(r.min.x >= 0 && r.max.x <= static_cast<float>(s.width)) << prompt << ", " << where;
            // The height ratio between the drawn and the laid-out box turns the font size into
            // screen pixels: size 30 in a box 60 high that is drawn 120 px high comes to 60 px.
            if (portrait) EXPECT_GE(component<Text>(prompt).fontSize * r.size().y / component<UiRect>(prompt).size.y, readable) << prompt << ", " << where;
        }
        startRun();
        object("Canvas/EnergyHint").setActive(true);
        frames(30);  // the hint has popped
        const Rect groups[] = {bounds(gauges, std::size(gauges)), bounds(distance, std::size(distance)), onScreen("Canvas/PauseButton")};
        for (size_t i = 0; i < std::size(groups); ++i) {
            EXPECT_TRUE(groups[i].min.x >= 0 && groups[i].min.y >= 0 && groups[i].max.x <= static_cast<float>(s.width) &&
                        groups[i].max.y <= static_cast<float>(s.height))
                << "group " << i << " on the screen, " << where;
            // Starting at i + 1 compares each pair once and no group with itself.
            for (size_t j = i + 1; j < std::size(groups); ++j) EXPECT_FALSE(overlap(groups[i], groups[j])) << "groups " << i << " and " << j << ", " << where;
        }
        EXPECT_FALSE(overlap(onScreen("Canvas/EnergyHint"), onScreen("Canvas/PowerButton"))) << where;
        // An achievement won then pops up at the bottom: clear of the hint and of the power button.
        auto& achievements = component<Achievements>("tag:Achievements");
        // Called directly, so the popup appears without the achievement being earned. at(0) throws
        // if the list is empty.
        achievements.DisplayAchievement(achievements.achievements.at(0));
        object("Canvas/EnergyHint").setActive(false);
        object("Canvas/EnergyHint").setActive(true);  // shown again, in the popup's company
        frames(40);  // both have popped and rest
        const Rect popup = onScreen("tag:AchievementInGame");
        EXPECT_FALSE(overlap(popup, onScreen("Canvas/EnergyHint"))) << "the popup and the hint, " << where;
        EXPECT_FALSE(overlap(popup, onScreen("Canvas/PowerButton"))) << "the popup and the power button, " << where;
        for (const char* b : buttons) {
            const Rect r = onScreen(b);
            EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= static_cast<float>(s.width) && r.max.y <= static_cast<float>(s.height)) << b << ", " << where;
            // The shorter side must fit the finger, so a wide but flat button fails.
            EXPECT_GE(std::min(r.size().x, r.size().y), fingertip) << b << ", " << where;
        }
        if (portrait)
            for (const char* w : words) {
                const float drawn = component<Text>(w).fontSize * onScreen(w).size().y / component<UiRect>(w).size.y;
                EXPECT_GE(drawn, readable) << w << " is drawn " << drawn << " px high, " << where;
            }
        // Tapped last, since it stops the clock that the earlier frames needed for their
        // animations. Press and release fall in separate frames, as with a real tap.
        const Vec2 pause = onScreen("Canvas/PauseButton").center();
        engine().input.press(0, pause);
        frames(1);
        engine().input.release(0, pause);
        frames(1);
        EXPECT_EQ(engine().time.timeScale, 0) << "the tap on the pause button paused, " << where;
    }
}
