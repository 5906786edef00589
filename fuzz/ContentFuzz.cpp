// The content loader on any scene text: it builds the scene or refuses it with a ContentError
// naming the file; any other way out (a crash, a hang, another exception) is a finding. The
// scene may place a few templates of its own, one of which places itself.

#include "platform/Engine.h"
#include "platform/PlatformClasses.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path& contentRoot() {
    static const fs::path root = [] {
        const fs::path r = fs::temp_directory_path() / ("inkroll-content-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(r / "scenes");
        fs::create_directories(r / "templates");
        std::ofstream(r / "templates" / "Plain.json") << R"({"name": "Plain", "components": [{"class": "SpriteRenderer"}]})";
        std::ofstream(r / "templates" / "Pair.json")
            << R"({"name": "Pair", "children": [{"template": "Plain"}, {"template": "Plain", "name": "b"}]})";
        std::ofstream(r / "templates" / "Loop.json") << R"({"name": "Loop", "children": [{"template": "Loop"}]})";
        std::atexit([] { fs::remove_all(contentRoot()); });
        return r;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& root = contentRoot();
    std::ofstream(root / "scenes" / "Fuzz.json", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    Engine engine(root);
    registerPlatformClasses(engine.registry);
    engine.loadScene("Fuzz");
    try {
        engine.frame(0.02f);
        engine.frame(0.02f);
    } catch (const ContentError& e) {
        if (std::string(e.what()).find("Fuzz.json") == std::string::npos &&
            std::string(e.what()).find("templates/") == std::string::npos)
            std::abort();  // a content error names the file
    }
    return 0;
}
