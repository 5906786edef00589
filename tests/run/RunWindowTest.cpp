// What a player sees, read from the drawn frame of the game's real run scene in a window: after
// a fall the game over panel and its button are on screen; near the ground the floor shows, with
// the line of death along its top.

#include "GameClasses.h"
#include "platform/App.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/Ui.h"
#include "run/BallScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Drives the run scene in a real window and judges the captured frame by its colours. SetUp builds
// an App on an emptied data folder, loads the scene and presses once to open the run; each test
// then places the ball, advances frames of 1/60 s and reads pixels. Screen and UI coordinates
// count up from the bottom while image rows count down from the top, so a height is flipped before
// a pixel is read. Colours match when red, green and blue each differ by less than the tolerance;
// alpha is ignored.
bool near(Color got, Color want, float tolerance = 0.08f) {
    return std::abs(got.r - want.r) < tolerance && std::abs(got.g - want.g) < tolerance && std::abs(got.b - want.b) < tolerance;
}

class RunWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once, and TearDown still runs, with a null app and an empty
        // path.
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY; run the tests under xvfb-run -a";
        data = std::filesystem::temp_directory_path() /
               ("inkroll-window-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(data);
        AppOptions options;
        options.contentRoot = INKROLL_CONTENT_DIR;
        options.dataFolder = data;
        options.seed = 7;
        options.windowWidth = 1280;
        options.windowHeight = 720;
        app = std::make_unique<App>(options, registerGameClasses);
        app->capture();  // the screen takes the window's size
        app->engine().loadScene("SampleScene");
        // The load happens at the end of the first frame; the second is the scene's own first
        // frame, which must have run before the press.
        frames(2);
        // The first press opens the run.
        engine().input.press(0, {5, 5});
        frames(1);
        engine().input.releaseAt(0);
        frames(1);
    }
    void TearDown() override {
        // The app goes before its folder, so nothing of it is still using the files when they are
        // removed.
        app.reset();
        std::filesystem::remove_all(data);
    }
    Engine& engine() { return app->engine(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(1.0f / 60);
    }
    GameObject& ball() { return *engine().findWithTag("Player"); }
    // Frame pixels (origin top-left) of a world point.
    Vec2 pixelOf(Vec2 world) {
        const Vec2 s = Camera::main(engine())->worldToScreen(world);
        // With a height of 720, screen y 0 becomes row 720, one past the last row, so a caller
        // must check the row before reading the image.
        return {s.x, static_cast<float>(engine().screen.height) - s.y};
    }

    std::filesystem::path data;
    std::unique_ptr<App> app;
};

TEST_F(RunWindow, afterAFallTheGameOverButtonIsOnScreenWithinASecond) {
    frames(20);
    // The line of death lies at y 0, so -5 ends the run.
    ball().transform().setPosition(Vec3{2000, -5, 0});
    frames(60);  // one second of real time; the world is frozen
    ASSERT_EQ(engine().time.timeScale, 0);
    const PixelImage image = app->capture();
    const Color button{1, 0xd2 / 255.0f, 0x3f / 255.0f, 1};  // "Play again"
    int lowerHalf = 0;
    // Every second pixel of every second row is read, so each hit stands for four pixels. At 1280
    // by 720 the button's colour must cover more than 9216 pixels, one hundredth of the image,
    // which takes over 2304 hits.
    for (int y = image.height / 2; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2) lowerHalf += near(image.at(x, y), button) ? 1 : 0;
    EXPECT_GT(lowerHalf * 4, image.width * image.height / 100) << "the button's colour fills its place in the lower half";

    auto* again = engine().find("Canvas/GameOverPanel/Again")->getComponent<UiRect>();
    const float k = again->canvas()->scale();
    const Rect r = again->rect();
    const Vec2 centre = r.center() * k;
    // k turns canvas units into pixels. The sample lies six pixels inside the left edge at
    // mid-height, clear of the border and away from the middle.
    EXPECT_TRUE(near(image.at(static_cast<int>(r.min.x * k) + 6, image.height - static_cast<int>(centre.y)), button))
        << "the button is drawn where it takes a press";
}

TEST_F(RunWindow, nearTheGroundTheFloorAndTheLineOfDeathShow) {
    ball().getComponent<Rigidbody2D>()->gravityScale = 0;
    for (int i = 0; i < 40; ++i) {
        // Ten units a frame is 600 a second, the same as the velocity set below, so position and
        // speed agree while the height is held at 150.
        ball().transform().setPosition(Vec3{2000.0f + 10 * i, 150, 0});
        ball().getComponent<Rigidbody2D>()->velocity = {600, 0};
        frames(1);
    }
    const PixelImage image = app->capture();
    const Vec2 b = pixelOf(ball().transform().position().xy());
    const Vec2 line = pixelOf({b.x, 0});
    const Vec2 floor = pixelOf({b.x, -60});
    ASSERT_LT(floor.y, image.height - 1) << "the view shows the ground below the line of death";
    // The rows were worked out at the ball's x but are read at 60% of the width, which works
    // because the ground and its line run level across the view.
    const int x = static_cast<int>(image.width * 0.6f);
    const Color soil = image.at(x, static_cast<int>(floor.y));
    EXPECT_GT(soil.g, soil.b) << "the floor is earth, not sky";
    EXPECT_LT(soil.r + soil.g + soil.b, 1.2f) << "and darker than the sky";
    // Rows grow downwards, so three more rows is just below world y 0.
    const Color edge = image.at(x, static_cast<int>(line.y) + 3);
    EXPECT_GT(edge.r, edge.g + 0.25f) << "a red line marks where the run ends";
}

}  // namespace
