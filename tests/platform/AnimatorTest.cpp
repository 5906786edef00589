// Controllers from content/animations: swinging, restarting, parameter transitions, swaps.
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : engine(INKROLL_CONTENT_DIR) {}

    // Makes a new object on each call, so two animators on one controller name can run side by
    // side. A state is current at once, before the first frame.
    Animator& animated(const std::string& controller) {
        GameObject& o = engine.createObject("Barrel");
        Animator& a = o.addComponent<Animator>();
        a.setController(controller);
        return a;
    }

    // Steps the whole engine, so other animated objects move on as well. Each angle is read after
    // its frame, and the starting angle is not in the list.
    std::vector<float> rotations(GameObject& o, int frames, float dt = 0.05f) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            engine.frame(dt);
            out.push_back(o.transform().localRotation);
        }
        return out;
    }

    Engine engine;
};

// Counts how often the movement turns round. Equal neighbours are skipped without forgetting the
// last direction, so a pause at the end of a swing neither hides a turn nor adds one: 0, 5, 5, 3,
// 6 has the steps 5, 0, -2, 3 and gives 2. Fewer than three values give 0.
int directionChanges(const std::vector<float>& v) {
    int changes = 0;
    float lastStep = 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
        float step = v[i] - v[i - 1];
        if (step == 0) continue;
        if (lastStep != 0 && (step > 0) != (lastStep > 0)) ++changes;
        lastStep = step;
    }
    return changes;
}

TEST_F(AnimatorTest, swingGoesToAndFro) {
    Animator& a = animated("swing");
    ASSERT_TRUE(a.isInitialized());
    EXPECT_EQ(a.currentState(), "swing");
    std::vector<float> r = rotations(a.gameObject(), 100);  // 5 seconds
    auto [lo, hi] = std::minmax_element(r.begin(), r.end());
    EXPECT_GT(*hi - *lo, 10);
    EXPECT_GE(directionChanges(r), 3);
}

TEST_F(AnimatorTest, playRestartsTheState) {
    Animator& a = animated("swing");
    GameObject& o = a.gameObject();
    float start = o.transform().localRotation;
    rotations(o, 10);
    // Stops here if the swing has not left its start, as the check after Play would then hold
    // without a restart.
    ASSERT_NE(o.transform().localRotation, start);
    a.Play("swing");
    // No frame runs between Play and this line, so Play itself puts the object back in the first
    // pose.
    EXPECT_FLOAT_EQ(o.transform().localRotation, start);
    EXPECT_THROW(a.Play("noSuchState"), ContentError);
}

TEST_F(AnimatorTest, floatParameterSwitchesStates) {
    Animator& a = animated("swing");
    EXPECT_FLOAT_EQ(a.GetFloat("speedAnim"), 0);
    a.SetFloat("speedAnim", 150);
    EXPECT_FLOAT_EQ(a.GetFloat("speedAnim"), 150);
    // The state is read after a frame, when the transition has been taken: 150 leads to swingFast,
    // and 100 later leads back.
    engine.frame(0.05f);
    EXPECT_EQ(a.currentState(), "swingFast");
    engine.frame(0.05f);
    EXPECT_EQ(a.currentState(), "swingFast") << "a transition fires once, not every frame";
    a.SetFloat("speedAnim", 100);
    engine.frame(0.05f);
    EXPECT_EQ(a.currentState(), "swing");
}

TEST_F(AnimatorTest, fastStateSwingsMoreOftenThanTheSlowOne) {
    Animator& slow = animated("swing");
    Animator& fast = animated("swing");
    fast.SetFloat("speedAnim", 500);
    std::vector<float> slowAngles, fastAngles;
    // Both run on the same 80 frames, 4 s in all, so the turn counts compare directly. The
    // parameter set on one must not reach the other, though they use the same controller.
    for (int i = 0; i < 80; ++i) {
        engine.frame(0.05f);
        slowAngles.push_back(slow.transform().localRotation);
        fastAngles.push_back(fast.transform().localRotation);
    }
    EXPECT_GT(directionChanges(fastAngles), directionChanges(slowAngles));
}

TEST_F(AnimatorTest, disabledAnimatorMovesNothing) {
    Animator& a = animated("swing");
    GameObject& o = a.gameObject();
    rotations(o, 5);
    a.setEnabled(false);
    float held = o.transform().localRotation;
    std::vector<float> r = rotations(o, 20);
    for (float v : r) EXPECT_EQ(v, held);
    a.setEnabled(true);
    rotations(o, 3);
    EXPECT_NE(o.transform().localRotation, held);
}

TEST_F(AnimatorTest, controllersColourAndSlideTheirObject) {
    GameObject& gauge = engine.createObject("InkGauge");
    auto& sprite = gauge.addComponent<SpriteRenderer>();
    sprite.color = {0, 0, 1, 1};
    Animator& ink = gauge.addComponent<Animator>();
    ink.setController("lowInk");
    Color normal = sprite.color;
    ink.SetFloat("ink", 0.1f);
    std::vector<Color> seen;
    for (int i = 0; i < 10; ++i) {
        engine.frame(0.05f);
        seen.push_back(sprite.color);
    }
    EXPECT_EQ(ink.currentState(), "blink");
    // One differing frame is enough, since a blink may also pass through the normal colour.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](Color c) { return !(c == normal); }));

    GameObject& panel = engine.createObject("Panel");
    auto& rect = panel.addComponent<UiRect>();
    Animator& popup = panel.addComponent<Animator>();
    popup.setController("popup");
    Vec2 first = rect.offset;
    for (int i = 0; i < 20; ++i) engine.frame(0.05f);
    EXPECT_NE(rect.offset, first) << "a UI element slides by its offset";
    EXPECT_EQ(panel.transform().localPosition, (Vec3{})) << "not by its transform";

    // ink was set to 0.1 under the old controller; reading 0 afterwards shows that the swap
    // dropped the value.
    ink.setController("swing");
    EXPECT_EQ(ink.currentState(), "swing") << "a swapped controller starts at its default state";
    EXPECT_FLOAT_EQ(ink.GetFloat("ink"), 0) << "parameters come from the new controller";
}

// A panel shown on a frozen world: in real time it slides all the way in, in game time it stays
// where it started.
TEST_F(AnimatorTest, realTimeAnimatorMovesWhileTheWorldIsFrozen) {
    // A scale of 0 stops game time, while frame is still given 1/60 s of real time on each call.
    engine.time.timeScale = 0;
    struct Case { bool unscaled; bool arrives; } cases[] = {{true, true}, {false, false}};
    for (auto [unscaled, arrives] : cases) {
        GameObject& panel = engine.createObject("Panel");
        auto& rect = panel.addComponent<UiRect>();
        Animator& popup = panel.addComponent<Animator>();
        popup.unscaledTime = unscaled;
        popup.setController("popup");
        const Vec2 start = rect.offset;
        ASSERT_NE(start, (Vec2{})) << "the panel starts off its place";
        for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);  // half a second
        // Arrival means an offset of exactly zero, so the slide must be finished within the half
        // second.
        EXPECT_EQ(rect.offset == (Vec2{}), arrives) << unscaled;
        if (!arrives) EXPECT_EQ(rect.offset, start) << "game time stands still";
    }
}

TEST_F(AnimatorTest, missingControllerNamesTheFile) {
    GameObject& o = engine.createObject("Barrel");
    Animator& a = o.addComponent<Animator>();
    // A try block and not EXPECT_THROW, because the message is checked too: it has to name the
    // file that was asked for.
    try {
        a.setController("noSuchController");
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("noSuchController.json"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(a.isInitialized());
}

TEST(AnimatorCache, eachEngineReadsItsOwnControllers) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("inkroll-animator-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "animations");
    auto write = [&](const char* state) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // an engine reads it.
        std::ofstream(root / "animations" / "door.json")
            << R"({"defaultState": ")" << state << R"(", "states": {")" << state << R"(": {}}})";
    };
    // Each call makes a new object and sets the controller afresh. The last check depends on this:
    // first is asked for door again when the file already says open, and still answers shut.
    auto stateOf = [&](Engine& engine) {
        Animator& a = engine.createObject("Door").addComponent<Animator>();
        a.setController("door");
        return a.currentState();
    };
    write("shut");
    Engine first(root);
    EXPECT_EQ(stateOf(first), "shut");
    write("open");
    Engine second(root);
    EXPECT_EQ(stateOf(second), "open") << "a new engine reads the file again";
    EXPECT_EQ(stateOf(first), "shut") << "an engine keeps what it read";
    std::filesystem::remove_all(root);
}

}  // namespace
