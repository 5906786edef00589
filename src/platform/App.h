#pragma once
// The program around the engine: the platform services plugged into one Engine, and the two
// ways of running the same frame loop.
//   windowed: an SDL window at the display's refresh rate, mouse and touch, sound;
//   headless: no window, no sound device, no drawing; frames are stepped by a driver.

#include "platform/Engine.h"
#include "platform/StartupReport.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class PhysicsSystem;
class AudioSystem;
class Prefs;
class Http;
class EmbeddedScores;
class Renderer;
class RenderSystem;
struct PixelImage;

struct AppOptions {
    bool headless = false;
    std::filesystem::path contentRoot;
    std::filesystem::path dataFolder;  // the preferences store's folder
    std::optional<unsigned> seed;      // unseeded when absent
    int windowWidth = 1280;            // screen coordinates; the drawable may be larger
    int windowHeight = 720;
    // The game's own server: a hosted one's address, or, when empty and embeddedScores is set,
    // the score service started inside the program; with neither, the content's address holds.
    std::string scoreServer;
    bool embeddedScores = false;
};

class App {
public:
    // registerClasses names the game's component classes for the content files.
    App(const AppOptions& options, const std::function<void(Registry&)>& registerClasses);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Engine& engine() { return *engine_; }
    // Called when the program quits or a phone sends it to the background: the game saves.
    std::function<void()> onSuspend;
    // Called before each windowed frame, after the window's own input (a bot may add its own).
    std::function<void()> beforeFrame;

    // Runs windowed until the window closes. With a screenshot path, saves the frame drawn
    // after `screenshotFrames` frames as PNG and returns. With `maxFrames` above 0, returns
    // after that many frames. In a browser, the page's animation frames run the loop: this call
    // never returns to its caller, whose objects stay alive (the browser takes the screenshots).
    void runWindowed(const std::string& screenshot = "", int screenshotFrames = 0, int maxFrames = 0);
    // Real seconds of each windowed frame: `work` from its input to the picture handed to the
    // display (the frame, the drawing, the present), `whole` from one frame's start to the next.
    struct FrameTimes {
        std::vector<double> work, whole;
    };
    FrameTimes frameTimes;  // filled by runWindowed
    // Draws the current state of the scene and saves it as PNG (windowed only).
    void screenshot(const std::string& path);
    // Draws the current state of the scene and returns its pixels (windowed only), for tests
    // that check what a player would see.
    PixelImage capture();
    // Loads the scene, runs its first frame (shown, in a window), waits until every clip is
    // made and prints the start-up report as one JSON line.
    void reportStartup(const std::string& scene, std::ostream& out);

    StartupReport startup;

private:
    void handleEvents(bool& quit);
#ifdef __EMSCRIPTEN__
    void browserFrame();
    std::uint64_t lastFrameTicks_ = 0;  // the performance counter at the previous frame
#endif
    void suspend();
    Vec2 toScreen(unsigned windowId, int windowX, int windowY) const;

    AppOptions options_;
    // Finger ids of touch screens are large numbers; the game sees them as 0, 1, 2 in order.
    std::map<std::int64_t, int> fingers_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Prefs> prefs_;
#ifndef __EMSCRIPTEN__
    std::unique_ptr<EmbeddedScores> scores_;  // a browser page asks the server of the page
#endif
    std::unique_ptr<Http> http_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<RenderSystem> renders_;
};
