#include "platform/ProjectSettings.h"

#include "platform/Fields.h"
#include "platform/SceneLoader.h"

namespace {

float positiveNumber(const Json& value, const std::string& where) {
    if (!value.is_number() || value.get<float>() <= 0) throw ContentError(where + ": must be a number above 0");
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
            if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
                throw ContentError(where + ": must be [x, y]");
            settings.gravity = {value[0].get<float>(), value[1].get<float>()};
        } else if (key == "unitsPerMetre") {
            settings.unitsPerMetre = positiveNumber(value, where);
        } else if (key == "fixedDeltaTime") {
            settings.fixedDeltaTime = positiveNumber(value, where);
        } else {
            throw ContentError(where + ": unknown setting");
        }
    }
    return settings;
}
