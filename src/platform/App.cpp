#include "platform/App.h"

#include "platform/Audio.h"
#include "platform/ContentCheck.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/ProjectSettings.h"
#include "platform/RenderSystem.h"
#include "platform/Renderer.h"
#include "platform/ThreadLocale.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#ifdef __EMSCRIPTEN__
#include "platform/Ui.h"
#include "platform/web/FetchHttp.h"

#include <emscripten.h>
#else
#include "platform/EmbeddedScores.h"
#include "platform/HttpClient.h"
#endif

namespace {

#ifdef __EMSCRIPTEN__
// A browser build has no threads: the store writes at once, and the page keeps it (web/pre.js).
constexpr Prefs::Writes kStoreWrites = Prefs::Writes::Now;
App* browserApp = nullptr;  // the one program of the page, for the page's calls below
#else
constexpr Prefs::Writes kStoreWrites = Prefs::Writes::Behind;
#endif

}  // namespace


App::App(const AppOptions& options, const std::function<void(Registry&)>& registerClasses) : options_(options) {
    engine_ = std::make_unique<Engine>(options.contentRoot);
    registerClasses(engine_->registry);
    if (options.seed) engine_->random.seed(*options.seed);
    prefs_ = std::make_unique<Prefs>(options.dataFolder, kStoreWrites);
    engine_->prefs = prefs_.get();
#ifdef __EMSCRIPTEN__
    // The page names its score service (by default the server of the page itself).
    http_ = std::make_unique<FetchHttp>();
    engine_->http = http_.get();
    http_->gameServer = options.scoreServer;
#else
    http_ = std::make_unique<HttpClient>();
    engine_->http = http_.get();
    http_->gameServer = options.scoreServer;
    // The embedded score service opens its database and its port on a worker, beside the content
    // check and the window, and is taken before any scene can ask for the leaderboard. The worker
    // is joined however the constructor ends.
    std::string scoresError;
    std::jthread scoresStart;
    if (options.scoreServer.empty() && options.embeddedScores) {
        scoresStart = std::jthread([this, &scoresError, folder = options.dataFolder] {
            const ThreadLocale numbersAsWritten;  // the window's start changes the process's locale
            try {
                scores_ = std::make_unique<EmbeddedScores>(folder);
            } catch (const std::exception& e) {
                scoresError = e.what();
            }
        });
    }
    const auto takeScores = [&] {
        if (!scoresStart.joinable()) return;
        scoresStart.join();
        if (scores_) http_->gameServer = scores_->address();
        // The game plays on; only the leaderboard stays empty.
        else std::fprintf(stderr, "inkroll: the leaderboard is offline: %s\n", scoresError.c_str());
    };
#endif
    // The project's settings and the content check need no window. In a native window they are
    // made on a worker while this thread opens the window and its GL renderer (the driver's
    // start is the longest step of the way in); nothing else touches the engine until the
    // worker is joined, and a content error it met stops the start here with its own message.
    // Headless there is nothing to wait for, and the browser has no threads: in order there.
    ProjectSettings settings;
    std::chrono::steady_clock::time_point settingsAt, checkedAt;
    std::exception_ptr contentError;
    const auto readContent = [&] {
        settings = loadProjectSettings(options.contentRoot);
        settingsAt = std::chrono::steady_clock::now();
        checkContent(*engine_);
        checkedAt = std::chrono::steady_clock::now();
    };
    const auto takeContent = [&] {
        if (contentError) std::rethrow_exception(contentError);
        startup.markAt("settingsRead", settingsAt);
        startup.markAt("contentChecked", checkedAt);
    };
#ifdef __EMSCRIPTEN__
    readContent();
    takeContent();
    // No threads: the sound device opens here, before the window.
    audio_ = std::make_unique<AudioSystem>(*engine_, options.headless);
    startup.mark("audioOpen");
#else
    std::jthread contentRead;  // after everything it writes: joined first when the window fails
    if (options.headless) {
        readContent();
        takeContent();
    } else {
        contentRead = std::jthread([&] {
            const ThreadLocale numbersAsWritten;  // the window's start changes the process's locale
            try {
                readContent();
            } catch (...) {
                contentError = std::current_exception();
            }
        });
    }
#endif
    if (!options.headless) {
        // The run is framed for a wide view (the ball sits left of the centre): phones play it
        // in landscape.
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
        startup.mark("videoStart");
        RendererSettings window;
        window.width = options.windowWidth;
        window.height = options.windowHeight;
        try {
            renderer_ = std::make_unique<Renderer>(window);
        } catch (...) {
#ifndef __EMSCRIPTEN__
            // Broken content says so first, as when it was checked before the window.
            if (contentRead.joinable()) contentRead.join();
            if (contentError) std::rethrow_exception(contentError);
#endif
            throw;
        }
        startup.mark("windowOpen");
        SDL_StopTextInput();  // typed text only while a text field is edited
    }
#ifndef __EMSCRIPTEN__
    if (contentRead.joinable()) {
        contentRead.join();
        takeContent();
    }
#endif
    if (renderer_) {  // the engine is this thread's again
        const Vec2 size = renderer_->outputSize();
        engine_->screen = {static_cast<int>(size.x), static_cast<int>(size.y)};
        engine_->hooks.openUrl = [](const std::string& address) {
            if (SDL_OpenURL(address.c_str()) != 0) std::fprintf(stderr, "inkroll: cannot open %s\n", address.c_str());
        };
    }
    engine_->time.fixedDeltaTime = settings.fixedDeltaTime;
    physics_ = std::make_unique<PhysicsSystem>(*engine_, settings);
#ifndef __EMSCRIPTEN__
    takeScores();  // before the sound worker starts: it silences stderr for a moment
    // The sound device opens on a worker while the first frames are made and shown; a sound
    // asked for before then waits for it (AudioDevice.h). The window came first: SDL counts its
    // subsystems' users without a lock, so no two threads may start or stop one at once.
    audio_ = std::make_unique<AudioSystem>(*engine_, options.headless, AudioDevice::Opening::behind);
    startup.mark("audioOpen");
#endif
    if (renderer_) renders_ = std::make_unique<RenderSystem>(*engine_, *renderer_);
    engine_->hooks.afterFrame = [this](float realSeconds) { audio_->advance(realSeconds); };
}

App::~App() {
    engine_->hooks.afterFrame = nullptr;
    // The physics bridge lets go of the engine first; then the scene objects go while the
    // other services (audio channels, the store) still exist, and the services before the engine.
    physics_.reset();
    engine_->clear();
    renders_.reset();
    audio_.reset();
}

// Window coordinates (origin top-left) to drawable pixels with the origin bottom-left.
Vec2 App::toScreen(unsigned windowId, int windowX, int windowY) const {
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
    const Vec2 out = renderer_->outputSize();
    const float sx = w > 0 ? out.x / static_cast<float>(w) : 1;
    const float sy = h > 0 ? out.y / static_cast<float>(h) : 1;
    return {static_cast<float>(windowX) * sx, out.y - static_cast<float>(windowY) * sy};
}

void App::handleEvents(bool& quit) {
    Input& in = engine_->input;
    const Vec2 out = renderer_->outputSize();
    auto& fingers = fingers_;
    auto fingerIndex = [&](SDL_FingerID id) {
        auto it = fingers.find(id);
        if (it != fingers.end()) return it->second;
        int next = 0;
        for (bool used = true; used; ++next) {
            used = false;
            for (auto& [k, v] : fingers) used = used || v == next;
            if (!used) break;
        }
        return fingers[id] = next;
    };
    auto touchPoint = [&](const SDL_TouchFingerEvent& e) { return Vec2{e.x * out.x, (1 - e.y) * out.y}; };

    // A phone shows its keyboard while a text field is edited.
    if (in.wantsText != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (in.wantsText) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_APP_WILLENTERBACKGROUND: suspend(); break;
#ifdef __EMSCRIPTEN__
        case SDL_WINDOWEVENT:  // the page went to the background: it may never come back
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN) suspend();
            break;
#endif
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                in.press(0, toScreen(e.button.windowID, e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                in.move(0, toScreen(e.motion.windowID, e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                in.release(0, toScreen(e.button.windowID, e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN: in.press(fingerIndex(e.tfinger.fingerId), touchPoint(e.tfinger)); break;
        case SDL_FINGERMOTION: in.move(fingerIndex(e.tfinger.fingerId), touchPoint(e.tfinger)); break;
        case SDL_FINGERUP:
            in.release(fingerIndex(e.tfinger.fingerId), touchPoint(e.tfinger));
            fingers.erase(e.tfinger.fingerId);
            break;
        case SDL_TEXTINPUT: in.type(e.text.text); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.type == SDL_KEYDOWN && in.wantsText) {
                if (e.key.keysym.sym == SDLK_BACKSPACE) in.erase();
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) in.enter();
            }
            if (e.key.keysym.sym == SDLK_SPACE && !e.key.repeat) in.key(e.type == SDL_KEYDOWN);
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) quit = true;
            break;
        default: break;
        }
    }
}

#ifdef __EMSCRIPTEN__
void App::runWindowed(const std::string&, int, int) {
    browserApp = this;
    lastFrameTicks_ = SDL_GetPerformanceCounter();
    // A closing page gets no later frame: its last word is handled the moment it is said.
    SDL_AddEventWatch(
        [](void* app, SDL_Event* event) {
            if (event->type == SDL_APP_TERMINATING) static_cast<App*>(app)->suspend();
            return 0;
        },
        this);
    // Throws to leave main at once without unwinding it: main's objects live on with the page.
    emscripten_set_main_loop_arg([](void* app) { static_cast<App*>(app)->browserFrame(); }, this, 0, true);
}

// One animation frame of the page. Closing the page saves, like quitting; the loop goes on
// until the browser ends the page.
void App::browserFrame() {
    const double started = emscripten_get_now();
    bool quit = false;
    handleEvents(quit);
    if (quit) suspend();
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = static_cast<float>((now - lastFrameTicks_) / static_cast<double>(SDL_GetPerformanceFrequency()));
    lastFrameTicks_ = now;
    if (beforeFrame) beforeFrame();
    engine_->frame(dt);
    const double framed = emscripten_get_now();
    renders_->draw();
    const double drawn = emscripten_get_now();
    renderer_->endFrame();
    // The page keeps the time of the first frame and the work time of each, whole and by phase:
    // input and the engine's frame, the drawing calls, the last batch and the swap (web/pre.js).
    const double presented = emscripten_get_now();
    EM_ASM({ Module.inkrollFrameDrawn($0, $1, $2, $3); }, presented - started, framed - started, drawn - framed,
           presented - drawn);
}

// For the page and its tests: the text an active object of the scene shows, found by its path
// ("Canvas/Distance"); null when there is no such object or it shows no text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* inkroll_text(const char* path) {
    if (!browserApp) return nullptr;
    GameObject* object = browserApp->engine().find(path);
    if (!object || !object->activeInHierarchy()) return nullptr;
    const Text* text = object->getComponent<Text>();
    return text ? text->text.c_str() : nullptr;
}

// For the page's tests: the centre of an active UI element, in drawable pixels from the bottom
// left, as two floats; null when there is no such element.
extern "C" EMSCRIPTEN_KEEPALIVE const float* inkroll_ui_centre(const char* path) {
    static float centre[2];
    if (!browserApp) return nullptr;
    GameObject* object = browserApp->engine().find(path);
    const UiRect* rect = object && object->activeInHierarchy() ? object->getComponent<UiRect>() : nullptr;
    if (!rect || !rect->canvas()) return nullptr;
    const Vec2 point = rect->rect().center() * rect->canvas()->scale();
    centre[0] = point.x;
    centre[1] = point.y;
    return centre;
}
#else
void App::runWindowed(const std::string& screenshot, int screenshotFrames, int maxFrames) {
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 previousStart = 0;
    for (int frames = 1; maxFrames <= 0 || frames <= maxFrames; ++frames) {
        const Uint64 begun = SDL_GetPerformanceCounter();
        bool quit = false;
        handleEvents(quit);
        if (quit) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        // Screenshots step a steady 60 Hz, so the picture does not depend on the machine.
        const float dt = screenshot.empty() ? static_cast<float>((now - last) / ticksPerSecond) : 1.0f / 60;
        last = now;
        if (beforeFrame) beforeFrame();
        engine_->frame(dt);
        renders_->draw();
        if (!screenshot.empty() && frames >= screenshotFrames) {
            renderer_->saveScreenshot(screenshot);
            break;
        }
        renderer_->endFrame();
        const Uint64 shown = SDL_GetPerformanceCounter();
        frameTimes.work.push_back(static_cast<double>(shown - begun) / ticksPerSecond);
        if (frames > 1) frameTimes.whole.push_back(static_cast<double>(now - previousStart) / ticksPerSecond);
        previousStart = now;
    }
    suspend();
}
#endif

// A phone may end a program in the background without a word: the saves must be on disk first.
void App::suspend() {
    if (onSuspend) onSuspend();
    prefs_->flush();
}

void App::screenshot(const std::string& path) {
    renders_->draw();
    renderer_->saveScreenshot(path);
    renderer_->endFrame();
}

PixelImage App::capture() {
    renders_->draw();
    PixelImage image = renderer_->readPixels();
    renderer_->endFrame();
    return image;
}

void App::reportStartup(const std::string& scene, std::ostream& out) {
    engine_->loadScene(scene);
    engine_->frame(1.0f / 60);  // the load comes at the end of a frame
    startup.mark("sceneBuilt");
    engine_->frame(1.0f / 60);
    startup.mark("firstFrameRun");
    if (renderer_) {
        renders_->draw();
        startup.mark("firstFrameDrawn");
        renderer_->endFrame();
        startup.mark("firstFrameShown");
    }
    audio_->advance(0);  // takes what the worker has made
    audio_->waitForClips();
    startup.mark("clipsReady");
    // Long before a player's first press can ask for the start chord.
    if (const auto answered = audio_->deviceAnsweredAt()) startup.markAt("soundDeviceAnswered", *answered);
    startup.figure("soundSamplesMB", double(audio_->sampleBytes()) / (1024 * 1024));
    out << startup.line() << std::endl;
}
