#include "platform/ProjectSettings.h"

#include "platform/Fields.h"
#include "platform/SceneLoader.h"

#include <sstream>

namespace {

// Beyond these the physics gives no game: a step too short never ends a run, a scale or a pull
// too large or too small leaves the ball still or sends it beyond the float range.
struct Range {
    double lowest, highest;
};
constexpr Range gravityRange{-100000, 100000};   // world units/s^2, each axis
constexpr Range unitsPerMetreRange{1, 10000};
constexpr Range fixedDeltaTimeRange{0.001, 0.1};  // seconds: 1000 to 10 steps a game second

std::string text(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

bool within(const Json& value, Range range) {
    return value.is_number() && value.get<double>() >= range.lowest && value.get<double>() <= range.highest;
}

float number(const Json& value, Range range, const std::string& where) {
    if (!within(value, range))
        throw ContentError(where + ": must be a number from " + text(range.lowest) + " to " + text(range.highest));
    return value.get<float>();
}

}  // namespace

ProjectSettings loadProjectSettings(const std::filesystem::path& contentRoot) {
    ProjectSettings settings;
    const std::filesystem::path file = contentRoot / "project.json";
    if (!std::filesystem::exists(file)) return settings;
    const Json json = SceneLoader::readJsonFile(file.string());
    if (!json.is_object()) throw ContentError(file.string() + ": must be an object");
    for (const auto& [key, value] : json.items()) {
        const std::string where = file.string() + ": \"" + key + "\"";
        if (key == "gravity") {
            if (!value.is_array() || value.size() != 2 || !within(value[0], gravityRange) || !within(value[1], gravityRange))
                throw ContentError(where + ": must be [x, y], each from " + text(gravityRange.lowest) + " to " +
                                   text(gravityRange.highest));
            settings.gravity = {value[0].get<float>(), value[1].get<float>()};
        } else if (key == "unitsPerMetre") {
            settings.unitsPerMetre = number(value, unitsPerMetreRange, where);
        } else if (key == "fixedDeltaTime") {
            settings.fixedDeltaTime = number(value, fixedDeltaTimeRange, where);
        } else {
            throw ContentError(where + ": unknown setting");
        }
    }
    return settings;
}
