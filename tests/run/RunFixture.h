#pragma once
// A headless program on the game's real content, with a fresh store in a temporary folder.

#include "GameClasses.h"
#include "platform/App.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"
#include "run/BallScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() /
               ("inkroll-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data);
        AppOptions options;
        options.headless = true;
        options.contentRoot = INKROLL_CONTENT_DIR;
        options.dataFolder = data;
        options.seed = 7;
        app = std::make_unique<App>(options, registerGameClasses);
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(data);
    }

    Engine& engine() { return app->engine(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(1.0f / 60);
    }
    // Loads the run scene (at the end of one frame) and runs its first frame; it opens
    // frozen on the start gate.
    void loadRun() {
        engine().loadScene("SampleScene");
        frames(2);
    }
    // "tag:NAME" goes through the engine's checked lookups; anything else is a path.
    static bool isTag(const std::string& pathOrTag) { return pathOrTag.rfind("tag:", 0) == 0; }
    GameObject& object(const std::string& pathOrTag) {
        if (isTag(pathOrTag)) return engine().requireObject(pathOrTag.substr(4));
        GameObject* o = engine().find(pathOrTag);
        if (!o) throw std::runtime_error("no object " + pathOrTag);
        return *o;
    }
    template <class T> T& component(const std::string& pathOrTag) {
        if (isTag(pathOrTag)) return engine().require<T>(pathOrTag.substr(4));
        T* c = object(pathOrTag).getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + pathOrTag);
        return *c;
    }
    // The element's rectangle on the screen, in pixels (origin bottom-left).
    Rect onScreen(const std::string& path) { return onScreen(object(path)); }
    // The same for an object found otherwise (clones of one template share their path).
    static Rect onScreen(const GameObject& element) {
        const UiRect* r = element.getComponent<UiRect>();
        if (!r || !r->canvas()) throw std::runtime_error("no UI element " + element.path());
        const float s = r->canvas()->scale();
        const Rect c = r->rect();
        return {c.min * s, c.max * s};
    }
    Vec2 screenOf(Vec2 world) { return Camera::main(engine())->worldToScreen(world); }
    // A press seen in the next frame; the first one also opens the start gate.
    void press(Vec2 world) { engine().input.press(0, screenOf(world)); }
    void release() { engine().input.releaseAt(0); }
    void startRun() {
        engine().input.press(0, {5, 5});
        frames(1);
        release();
        frames(1);
    }
    BallScript& ball() { return component<BallScript>("tag:Player"); }
    // The ball held still where it cannot fall, so a test meets only what it places.
    void holdBallAt(Vec3 at) {
        ball().transform().setPosition(at);
        ball().rb->gravityScale = 0;
        ball().rb->velocity = {0, 0};
    }

    std::filesystem::path data;
    std::unique_ptr<App> app;
};

// Whether two screen rectangles share more than an edge.
inline bool overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
