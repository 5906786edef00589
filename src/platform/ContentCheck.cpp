/*
 * Runs the engine's ordinary loaders over three content folders, each in name order, so the first
 * file a loader refuses ends the walk with that loader's exception.
 */
#include "platform/ContentCheck.h"

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The JSON files of one content folder, in name order; none when the folder is missing.
std::vector<fs::path> jsonFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code overloads report a missing folder through ec instead of throwing, and a set
    // ec ends the loop.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

void checkContent(Engine& engine) {
    const fs::path& root = engine.contentRoot();
    for (const fs::path& scene : jsonFiles(root / "scenes")) SceneLoader::readJsonFile(scene.string());
    // The stem drops ".json", which templateNamed adds back.
    for (const fs::path& t : jsonFiles(root / "templates")) engine.tryTemplate(engine.templateNamed(t.stem().string()));
    for (const fs::path& controller : jsonFiles(root / "animations")) checkAnimationFile(engine, controller.string());
}
