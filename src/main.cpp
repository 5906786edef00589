// Inkroll: draw lines, roll the ball as far as it goes.
//   inkroll                                   play in a window
//   inkroll --screenshot FILE --frames N      save what the window shows after N frames
//   inkroll --headless --scenario FILE        run a scripted scenario (docs/scenarios.md)
//   inkroll --scenario FILE --screenshot PNG  the same in a window, then save the last frame
//   inkroll --startup-report [--headless]     print the times of the way to the first frame

#include "GameClasses.h"
#include "platform/App.h"
#include "platform/Fields.h"
#include "platform/Prefs.h"
#include "platform/ScenarioRunner.h"
#include "progress/DataController.h"
#include "run/BallChoice.h"
#include "autoplay/AutoplayBenchmark.h"
#include "autoplay/AutoplayBot.h"
#include "autoplay/ScratchFolder.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Content next to the program when it is installed, else the source tree it was built from.
fs::path defaultContent(const char* argv0) {
    std::error_code ec;
    const fs::path beside = fs::weakly_canonical(fs::path(argv0), ec).parent_path() / "content";
    if (!ec && fs::exists(beside / "scenes")) return beside;
    return INKROLL_CONTENT_DIR;
}

// A number from lowest to highest, the ends included; NaN and infinities are never in range.
CLI::Validator within(double lowest, double highest) {
    std::ostringstream range;
    range << lowest << " to " << highest;
    return CLI::Validator(
        [lowest, highest, range = range.str()](std::string& input) -> std::string {
            std::istringstream in(input);
            double v = 0;
            in >> v;
            if (!in || !in.eof() || !(v >= lowest && v <= highest)) return "must be a number from " + range;
            return {};
        },
        "NUMBER in " + range.str());
}

// Saves the progress records, when the keeper of the progress exists.
void saveProgress(Engine& engine) {
    if (auto* data = engine.mayFind<DataController>("GameManager")) data->SaveAll();
}

// In a window, a scenario can end with a picture of what it left on screen.
int runScenario(App& app, const fs::path& file, const std::string& screenshot) {
    try {
        ScenarioRunner(app.engine(), std::cout).run(ScenarioRunner::readFile(file.string()));
        if (!screenshot.empty()) app.screenshot(screenshot);
        return 0;
    } catch (const ScenarioError& e) {
        std::fprintf(stderr, "inkroll: %s\n", e.what());
        return 1;
    }
}

// The figures of a windowed run, in milliseconds: what a drawn frame costs and how often one is shown.
Json frameReportJson(App::FrameTimes times) {
    auto figures = [](std::vector<double>& seconds) {
        std::sort(seconds.begin(), seconds.end());
        auto at = [&](double q) {
            return seconds.empty() ? 0.0 : seconds[static_cast<std::size_t>(q * static_cast<double>(seconds.size() - 1))] * 1000;
        };
        return Json{{"p50", at(0.5)}, {"p99", at(0.99)}, {"max", seconds.empty() ? 0.0 : seconds.back() * 1000}};
    };
    double total = 0;
    for (double s : times.whole) total += s;
    const double fps = total > 0 ? static_cast<double>(times.whole.size()) / total : 0;
    return Json{{"frames", times.work.size()}, {"fps", fps}, {"workMs", figures(times.work)}, {"frameMs", figures(times.whole)}};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Inkroll: draw lines, roll the ball as far as it goes."};
    bool headless = false;
    std::string scenario, screenshot, scene, content, dataDir;
    int frames = 1;
    std::optional<unsigned> seed;
    std::pair<int, int> size{1280, 720};
    bool autoplay = false;
    float seconds = 60;
    std::string ball;
    bool botNoPower = false;
    std::string scoreServer;
    bool debugLog = false;
    cli.add_flag("--headless", headless, "Run without window, sound or drawing");
    cli.add_option("--scenario", scenario, "Run a JSON scenario; with --screenshot, save the last frame")->check(CLI::ExistingFile);
    cli.add_option("--data-dir", dataDir, "Folder of the saved progress");
    cli.add_option("--content", content, "Folder of the game's content files");
    cli.add_option("--scene", scene, "Scene to open; default the menu, or the run with --autoplay or --ball");
    cli.add_option("--screenshot", screenshot, "Save the window as PNG after --frames frames, then quit");
    cli.add_option("--frames", frames, "Frames before the screenshot, or frames to run headless")
        ->capture_default_str()
        ->check(within(0, 10000000));
    cli.add_option("--seed", seed, "Seed of the random generator")->check(within(0, 4294967295.0));
    cli.add_option("--size", size, "Window size in screen coordinates: WIDTH HEIGHT")
        ->capture_default_str()
        ->check(within(1, 16384));
    cli.add_flag("--autoplay", autoplay, "Let the built-in bot play (headless: print the benchmark figures)");
    cli.add_option("--seconds", seconds, "Game seconds the bot plays")
        ->capture_default_str()
        ->check(within(0.001, 100000));
    cli.add_option("--ball", ball, "Play with this ball (its power's name, e.g. Zei), bought or not; nothing is saved of the choice");
    cli.add_flag("--bot-no-power", botNoPower, "The bot never presses the power button (a baseline for the benchmark)");
    cli.add_option("--score-server", scoreServer,
                   "Address of a hosted score service (http://host:port); without it the game runs its own")
        ->check([](const std::string& url) {
            return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 ? "" : "an http:// or https:// address";
        });
    cli.add_flag("--debug-log", debugLog, "Write the debug log (the score client's requests) to stderr");
    bool frameReport = false;
    cli.add_flag("--frame-report", frameReport,
                 "In a window, run --frames frames and print the drawn frames' times as JSON (fps, p50, p99, max)");
    bool startupReport = false;
    cli.add_flag("--startup-report", startupReport, "Open the scene, run its first frame, print the start-up times as JSON");
    CLI11_PARSE(cli, argc, argv);
    if (scene.empty()) scene = autoplay || !ball.empty() ? "SampleScene" : "Menu";

    AppOptions options;
    options.headless = headless;
    options.contentRoot = content.empty() ? defaultContent(argv[0]) : fs::path(content);
    options.dataFolder = dataDir.empty() ? defaultDataFolder() : fs::path(dataDir);
    options.seed = seed;
    options.windowWidth = size.first;
    options.windowHeight = size.second;
    options.scoreServer = scoreServer;
    options.embeddedScores = true;
    // The benchmark plays with a fresh store of its own unless told where: it must never change
    // (nor read) the player's progress. Declared before the App, so it goes after the store is flushed.
    std::optional<ScratchFolder> scratch;
    try {
        if (autoplay && headless && dataDir.empty()) options.dataFolder = scratch.emplace().path();
        App app(options, registerGameClasses);
        app.onSuspend = [&app] { saveProgress(app.engine()); };
        if (debugLog) app.engine().debugLog.sink = [](const std::string& line) { std::fprintf(stderr, "debug: %s\n", line.c_str()); };
        if (!scenario.empty()) return runScenario(app, scenario, screenshot);
        if (startupReport) {
            app.reportStartup(scene, std::cout);
            return 0;
        }
        if (autoplay && options.headless) {
            std::cout << runAutoplay(app.engine(), seconds, {ball, !botNoPower}).dump() << std::endl;
            return 0;
        }
        app.engine().loadScene(scene);
        // Chosen before the run's first frame, when the ball dresses as the equipped one.
        bool ballChosen = ball.empty();
        auto chooseBall = [&] {
            if (!ballChosen) ballChosen = equipBallNamed(app.engine(), ball);
        };
        if (options.headless) {
            for (int i = 0; i < frames; ++i) chooseBall(), app.engine().frame(1.0f / 60);
            return 0;
        }
        AutoplayBot bot(app.engine());
        bot.usesPower = !botNoPower;
        app.beforeFrame = [&] {
            chooseBall();
            if (autoplay) bot.act();
        };
        if (frameReport) {
            app.runWindowed("", 0, frames);
            std::cout << frameReportJson(app.frameTimes).dump() << std::endl;
            return 0;
        }
        app.runWindowed(screenshot, frames);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "inkroll: %s\n", e.what());
        return 1;
    }
}
