/*
 * Checks how loadProjectSettings turns a folder's project.json into settings: the values it reads,
 * the defaults it falls back to and the input it rejects with a ContentError. Both tests use a
 * fixture that gives each its own temporary folder, and they rewrite project.json there before
 * further loads, so a load sees only the latest text.
 */
#include "platform/Fields.h"
#include "platform/ProjectSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ProjectSettingsTest : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override {
        // mkdtemp overwrites the X's in this buffer, so the string must be writable and names the
        // real folder only after the call succeeds.
        std::string pattern = (fs::temp_directory_path() / "inkroll-project-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    // Opening truncates the old text, and the temporary stream closes at the end of the statement,
    // so a load that follows reads the complete new file.
    void write(const std::string& text) { std::ofstream(folder / "project.json") << text; }
};

}  // namespace

TEST_F(ProjectSettingsTest, readsTheFileAndDefaultsWithout) {
    // Nothing has been written yet, so this load covers a folder without project.json.
    const ProjectSettings none = loadProjectSettings(folder);
    EXPECT_EQ(none.gravity, (Vec2{0, -100}));
    EXPECT_FLOAT_EQ(none.fixedDeltaTime, 0.02f);

    write(R"({"gravity": [1, -50], "unitsPerMetre": 100, "fixedDeltaTime": 0.01})");
    const ProjectSettings read = loadProjectSettings(folder);
    EXPECT_EQ(read.gravity, (Vec2{1, -50}));
    EXPECT_FLOAT_EQ(read.unitsPerMetre, 100);
    EXPECT_FLOAT_EQ(read.fixedDeltaTime, 0.01f);

    write(R"({"gravity": [-100000, 100000], "unitsPerMetre": 10000, "fixedDeltaTime": 0.001})");
    const ProjectSettings edges = loadProjectSettings(folder);
    EXPECT_EQ(edges.gravity, (Vec2{-100000, 100000})) << "the ends of each range are in it";
    EXPECT_FLOAT_EQ(edges.unitsPerMetre, 10000);

    write(R"({"fixedDeltaTime": 0.04})");
    const ProjectSettings partial = loadProjectSettings(folder);
    EXPECT_EQ(partial.gravity, (Vec2{0, -100})) << "a missing key keeps its default";
    EXPECT_FLOAT_EQ(partial.fixedDeltaTime, 0.04f);
}

TEST_F(ProjectSettingsTest, refusesWhatItCannotUseNamingFileAndKey) {
    // Each named text is a substring of the expected message. The numbers fail in different ways:
    // -1e38 fits a float but lies outside the range, 1e300 fits only a double, and 1e-7 is
    // positive yet below 0.001.
    const struct {
        const char* text;
        const char* named;
    } cases[] = {
        {R"({"gravty": [0, -50]})", "\"gravty\": unknown setting"},
        {R"({"gravity": [0]})", "\"gravity\": must be [x, y]"},
        {R"({"gravity": "down"})", "\"gravity\": must be [x, y]"},
        {R"({"gravity": [0, -1e38]})", "\"gravity\": must be [x, y], each from -100000 to 100000"},
        {R"({"gravity": [1e300, 0]})", "\"gravity\": must be [x, y], each from"},
        {R"({"fixedDeltaTime": 0})", "\"fixedDeltaTime\": must be a number from 0.001 to 0.1"},
        {R"({"fixedDeltaTime": 1e-7})", "\"fixedDeltaTime\": must be a number from 0.001 to 0.1"},
        {R"({"fixedDeltaTime": 1e30})", "\"fixedDeltaTime\": must be a number from 0.001 to 0.1"},
        {R"({"unitsPerMetre": "250"})", "\"unitsPerMetre\": must be a number from 1 to 10000"},
        {R"({"unitsPerMetre": 1e-30})", "\"unitsPerMetre\": must be a number from 1 to 10000"},
        {R"({"unitsPerMetre": -250})", "\"unitsPerMetre\": must be a number from 1 to 10000"},
        {R"([1, 2])", "must be an object"},
        {R"({"gravity": )", "not valid JSON"},
    };
    for (const auto& c : cases) {
        write(c.text);
        try {
            loadProjectSettings(folder);
            // Reached only if the load did not throw; the failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const ContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("project.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
        }
    }
}
