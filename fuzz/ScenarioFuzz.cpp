// The scenario reader and runner on any text: a scenario runs, or stops with a ScenarioError or
// the loader's ContentError; any other way out is a finding. Scenarios that ask for more than a
// couple of thousand frames in all are skipped: they are refused or run as asked, and only cost time here.

#include "platform/Engine.h"
#include "platform/JsonFile.h"
#include "platform/PlatformClasses.h"
#include "platform/ScenarioRunner.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path& contentRoot() {
    static const fs::path root = [] {
        const fs::path r = fs::temp_directory_path() / ("inkroll-scenario-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(r / "scenes");
        std::ofstream(r / "scenes" / "Play.json") << R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"class": "Camera", "orthographicSize": 270}]},
            {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
              {"name": "Label", "tag": "Label", "components": [{"class": "UiRect"}, {"class": "Text", "text": "hi"}]}]},
            {"name": "Ball", "tag": "Player", "position": [0, 100],
             "components": [{"class": "Rigidbody2D"}, {"class": "CircleCollider2D", "radius": 10}]}]})";
        std::atexit([] { fs::remove_all(contentRoot()); });
        return r;
    }();
    return root;
}

bool costly(const OrderedJson& scenario) {
    if (!scenario.is_object() || !scenario.contains("steps") || !scenario["steps"].is_array()) return false;
    double frameTime = 1.0 / 60;
    if (scenario.contains("frameTime") && scenario["frameTime"].is_number() && scenario["frameTime"].get<double>() > 0)
        frameTime = scenario["frameTime"].get<double>();
    double frames = 0;
    for (const auto& step : scenario["steps"]) {
        if (!step.is_object()) continue;
        if (step.contains("frames") && step["frames"].is_number()) frames += std::abs(step["frames"].get<double>());
        if (step.contains("seconds") && step["seconds"].is_number())
            frames += std::abs(step["seconds"].get<double>()) / frameTime;
        if (!(frames <= 2000)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OrderedJson scenario;
    try {
        scenario = parseOrderedJsonText(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const JsonTextError&) {
        return 0;
    }
    if (costly(scenario)) return 0;
    Engine engine(contentRoot());
    registerPlatformClasses(engine.registry);
    std::ostringstream out;
    ScenarioRunner runner(engine, out);
    try {
        runner.run(scenario);
    } catch (const ScenarioError&) {
    } catch (const ContentError&) {
    }
    return 0;
}
