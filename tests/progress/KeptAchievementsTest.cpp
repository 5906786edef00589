// Won achievements survive a run: the stored flags and dates are loaded when the program
// starts, so the save at the ball's death writes them back instead of the designer's.

#include "support/ScenarioProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(KeptAchievements, aRunEndingInAFallKeepsTheStoredFlagAndDate) {
    const auto data = std::filesystem::temp_directory_path() / "inkroll-kept-achievements";
    std::filesystem::remove_all(data);
    int status = -1;
    const auto lines =
        runScenario(std::string(INKROLL_TEST_CONTENT_DIR) + "/scenarios/KeptAchievements.json", data, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(lines[0]["value"], 0.0) << "the fall ended the run, so the death saved";
    const auto states = nlohmann::json::parse(lines[1]["value"].get<std::string>())["achievementState"];
    const auto dates = nlohmann::json::parse(lines[2]["value"].get<std::string>())["achievementDate"];
    ASSERT_FALSE(states.empty());
    ASSERT_FALSE(dates.empty());
    EXPECT_EQ(states[0], true);
    EXPECT_EQ(dates[0], "02/03/2026");
    std::filesystem::remove_all(data);
}
