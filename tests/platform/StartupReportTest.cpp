/*
 * Checks the JSON line that a StartupReport gives for startup steps and figures. Both tests record
 * marks, parse the line back with ordered_json and compare the keys in sequence, since a plain
 * json object would sort them by name and lose the order under test.
 */
#include "platform/StartupReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

TEST(StartupReportTest, stepsKeepTheirFirstTimeInTheOrderReached) {
    StartupReport report;
    report.mark("windowOpen");
    report.mark("sceneBuilt");
    // Taken before windowOpen is marked again, so it holds the first time to compare with below.
    const nlohmann::ordered_json first = nlohmann::ordered_json::parse(report.line());
    report.mark("windowOpen");
    report.figure("soundSamplesMB", 12.34);

    const nlohmann::ordered_json line = nlohmann::ordered_json::parse(report.line());
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"windowOpenMs", "sceneBuiltMs", "soundSamplesMB", "peakMemoryMB"}));
    // 12.34 went in, so figures are given to one decimal.
    EXPECT_EQ(line["soundSamplesMB"].get<double>(), 12.3);
    EXPECT_EQ(line["windowOpenMs"], first["windowOpenMs"]);
    EXPECT_LE(line["windowOpenMs"].get<double>(), line["sceneBuiltMs"].get<double>());
    EXPECT_GT(line["peakMemoryMB"].get<double>(), 0);
    EXPECT_TRUE(report.has("sceneBuilt"));
    EXPECT_FALSE(report.has("firstFrameShown"));
}

TEST(StartupReportTest, aStepReachedOnAnotherThreadTakesItsPlaceByTime) {
    StartupReport report;
    report.mark("windowOpen");
    const auto between = std::chrono::steady_clock::now();
    // Keeps sceneBuilt clearly later than the time just taken, for the strict comparison at the
    // end.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    report.mark("sceneBuilt");
    // Recorded last but with the earlier time, so it has to land between the other two.
    report.markAt("soundDeviceAnswered", between);
    report.markAt("windowOpen", between);  // a step already recorded keeps its first time

    const nlohmann::ordered_json line = nlohmann::ordered_json::parse(report.line());
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"windowOpenMs", "soundDeviceAnsweredMs", "sceneBuiltMs", "peakMemoryMB"}));
    EXPECT_LT(line["soundDeviceAnsweredMs"].get<double>(), line["sceneBuiltMs"].get<double>());
}
