#pragma once
// A headless program on the game's content with a small run world (tests/content/scenes/
// PickupWorld.json): keepers, a camera, the ball (equipped with the invisibility power, which
// keeps the world's weightless ball weightless), the
// gauges and the power button. The world starts frozen, as the ball leaves it; tests unfreeze
// it when they need time to pass.

#include "GameClasses.h"
#include "hud/TextEnergy.h"
#include "hud/YellowPower.h"
#include "pickups/Accelerateur.h"
#include "pickups/Aimant.h"
#include "pickups/Boost.h"
#include "pickups/BoostOr.h"
#include "pickups/Downer.h"
#include "pickups/Energy.h"
#include "pickups/Gold.h"
#include "pickups/Ink.h"
#include "pickups/InkFull.h"
#include "pickups/Invincibility.h"
#include "pickups/Shroom.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/SceneLoader.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class PickupWorld : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() /
               ("inkroll-pickup-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(data);
        AppOptions options;
        options.headless = true;
        options.contentRoot = INKROLL_CONTENT_DIR;
        options.dataFolder = data;
        options.seed = 7;
        options.windowWidth = 1280;
        options.windowHeight = 720;
        app = std::make_unique<App>(options, registerGameClasses);
        engine().screen = {1280, 720};
        const std::string file = INKROLL_TEST_CONTENT_DIR "/scenes/PickupWorld.json";
        SceneLoader loader(engine(), file);
        loader.buildScene("PickupWorld", SceneLoader::readJsonFile(file));
        loader.finish();
        frames(1);
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(data);
    }

    Engine& engine() { return app->engine(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(1.0f / 60);
    }
    void unfreeze() { engine().time.timeScale = 1; }
    GameObject& object(const std::string& path) {
        GameObject* o = engine().find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    BallScript& ball() { return *object("Ball").getComponent<BallScript>(); }
    void placeBall(Vec2 p) { ball().transform().setPosition(p); }
    // A clone of a game template, active, at a world point.
    GameObject& spawn(const std::string& templateName, Vec2 at) {
        return engine().instantiate(engine().templateNamed(templateName), Vec3{at.x, at.y, 0});
    }
    int plays(const std::string& sound) {
        return engine().findObjectOfType<AudioManager>()->find(sound)->source->restarts();
    }

    std::filesystem::path data;
    std::unique_ptr<App> app;
};
