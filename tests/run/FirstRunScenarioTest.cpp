// The first playable run end to end, through the program and a scenario file: the first press
// opens the gate and draws a slope that carries the ball to the right, and a fall ends the run
// and saves.

#include "support/ScenarioProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(FirstRunScenario, gateSlopeRollAndFall) {
    const auto data = std::filesystem::temp_directory_path() / "inkroll-first-run";
    std::filesystem::remove_all(data);
    int status = -1;
    const auto lines = runScenario(std::string(INKROLL_TEST_CONTENT_DIR) + "/scenarios/FirstRun.json", data, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_TRUE(lines[0]["value"].is_null()) << "nothing stored before the first save";
    EXPECT_EQ(lines[1]["value"], 0.0) << "the run opens frozen";
    EXPECT_EQ(lines[2]["value"], 1.0) << "the first press opens the gate";
    EXPECT_EQ(lines[3]["value"], true);
    EXPECT_EQ(lines[4]["value"], 1) << "the stroke that opened the run is the one line";
    EXPECT_GT(lines[5]["value"][0].get<float>(), 600.0f) << "the slope carried the ball to the right";
    EXPECT_EQ(lines[6]["value"], 0.0) << "a fall to the ground ends the run";
    EXPECT_NEAR(lines[7]["value"].get<int>(), 2000, 50) << "the score is the distance where the ball fell";
    const auto saved = nlohmann::json::parse(lines[8]["value"].get<std::string>());
    EXPECT_GE(saved["highscore"].get<int>(), 600) << "the death saved the record of the run so far";
    std::filesystem::remove_all(data);
}
