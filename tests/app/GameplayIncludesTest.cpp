// How gameplay files include one another and the engine.
//
// Gameplay headers include each other one way only. A header that includes another gameplay
// header must not be reached back from that one through any file's includes: the director's
// header including its table's while the table's source included the director's made the two
// one tangle, each rebuilt and tested only with the other. Components that read each other's
// fields from their .cpp files (the ball and the game manager) are the game's design and pass.
//
// And gameplay stays on the engine's narrow face: no gameplay file includes the loader's side
// (platform/Fields.h), and no gameplay header includes the full JSON library, which would reach
// every file that includes it; .cpp files that read or write JSON texts themselves may.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each file (its path under src/) with the gameplay files it includes.
using Includes = std::map<std::string, std::vector<std::string>>;

// A header and its source are one unit: "spawning/Spawner".
std::string unitOf(const std::string& file) { return fs::path(file).replace_extension().generic_string(); }

// Every circle that passes through a header including another unit's header, written as the
// chain of units from the including header back to itself.
std::vector<std::string> circlesThroughHeaders(const Includes& includes) {
    std::map<std::string, std::set<std::string>> uses;
    for (const auto& [file, included] : includes)
        for (const std::string& other : included)
            if (unitOf(other) != unitOf(file)) uses[unitOf(file)].insert(unitOf(other));
    std::vector<std::string> circles;
    for (const auto& [file, included] : includes) {
        if (fs::path(file).extension() != ".h") continue;
        const std::string home = unitOf(file);
        for (const std::string& header : included) {
            if (unitOf(header) == home) continue;
            // Breadth first from the included unit back to the including one.
            std::map<std::string, std::string> cameFrom{{unitOf(header), ""}};
            std::queue<std::string> next;
            next.push(unitOf(header));
            while (!next.empty() && !cameFrom.count(home)) {
                const std::string at = next.front();
                next.pop();
                for (const std::string& to : uses[at])
                    if (cameFrom.emplace(to, at).second) next.push(to);
            }
            if (!cameFrom.count(home)) continue;
            std::vector<std::string> chain;
            for (std::string at = home; !at.empty(); at = cameFrom[at]) chain.insert(chain.begin(), at);
            std::string text = file;
            for (const std::string& unit : chain) text += " -> " + unit;
            circles.push_back(text);
        }
    }
    return circles;
}

// Every include line of the gameplay files of src/ (the engine, src/platform, aside), quoted or
// angled, as written.
Includes everyInclude(const fs::path& src) {
    Includes includes;
    const std::regex include(R"re(^\s*#\s*include\s*["<]([^">]+)[">])re");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
        const std::string file = fs::relative(path, src).generic_string();
        if (file.rfind("platform/", 0) == 0) continue;
        std::ifstream in(path);
        auto& list = includes[file];
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, include)) list.push_back(m[1]);
        }
    }
    return includes;
}

// The same, keeping only the gameplay files each includes.
Includes gameplayIncludes(const fs::path& src) {
    Includes includes = everyInclude(src);
    for (auto& [file, list] : includes) std::erase_if(list, [&](const std::string& f) { return !includes.count(f); });
    return includes;
}

fs::path sourceRoot() { return fs::path(INKROLL_CONTENT_DIR).parent_path() / "src"; }

TEST(GameplayIncludes, circlesFoundOnlyThroughAHeaderIncludingAHeader) {
    struct Case {
        const char* what;
        Includes includes;
        std::vector<std::string> circles;
    };
    const Case cases[] = {
        {"a header and the source of the header it includes",
         {{"s/D.h", {"s/T.h"}}, {"s/D.cpp", {"s/D.h"}}, {"s/T.h", {}}, {"s/T.cpp", {"s/T.h", "s/D.h"}}},
         {"s/D.h -> s/T -> s/D"}},
        {"closed through a third unit",
         {{"a/A.h", {"b/B.h"}}, {"b/B.h", {}}, {"b/B.cpp", {"c/C.h"}}, {"c/C.h", {}}, {"c/C.cpp", {"a/A.h"}}},
         {"a/A.h -> b/B -> c/C -> a/A"}},
        {"two sources using each other's headers",
         {{"r/Ball.h", {}}, {"r/Ball.cpp", {"r/Game.h"}}, {"r/Game.h", {}}, {"r/Game.cpp", {"r/Ball.h"}}},
         {}},
        {"one way through headers", {{"a/A.h", {"b/B.h"}}, {"b/B.h", {}}, {"b/B.cpp", {"b/B.h"}}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(circlesThroughHeaders(c.includes), c.circles) << c.what;
}

TEST(GameplayIncludes, noCircleAmongTheGameplayFiles) {
    const fs::path src = sourceRoot();
    const Includes includes = gameplayIncludes(src);
    ASSERT_TRUE(includes.count("spawning/Spawner.h")) << src;
    ASSERT_FALSE(includes.at("spawning/Spawner.cpp").empty());  // the includes were read
    std::ostringstream found;
    for (const std::string& circle : circlesThroughHeaders(includes)) found << "\n  " << circle;
    EXPECT_EQ(found.str(), "");
}

// The program's entry (src/main.cpp) reads the command line and prints the loader's errors and
// the reports; the benchmark's header hands its report back as a JSON value.
TEST(GameplayIncludes, stayOnTheEngineFace) {
    const Includes includes = everyInclude(sourceRoot());
    ASSERT_TRUE(includes.count("progress/GameData.cpp"));
    std::ostringstream found;
    for (const auto& [file, list] : includes) {
        const bool header = fs::path(file).extension() == ".h";
        for (const std::string& included : list) {
            if (included == "platform/Fields.h" && file != "main.cpp") found << "\n  " << file << " includes the loader's side";
            if (header && included == "nlohmann/json.hpp" && file != "autoplay/AutoplayBenchmark.h")
                found << "\n  " << file << " includes the full JSON header";
        }
    }
    EXPECT_EQ(found.str(), "");
}

}  // namespace
