// Loops are rendered so that their seam is as smooth as any other step of the sound.
#include "platform/Synth.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

constexpr int kRate = 44100;

float largestStep(const std::vector<float>& s) {
    float most = 0;
    for (std::size_t i = 1; i < s.size(); ++i) most = std::max(most, std::abs(s[i] - s[i - 1]));
    return most;
}

float seamStep(const std::vector<float>& s) { return std::abs(s.front() - s.back()); }

TEST(SynthTest, aNoteRingingPastTheEndOfALoopGoesOnAtItsStart) {
    // The pad chord starts on the last beat and fades out well after the loop's end.
    const ClipRecipe recipe = readClipRecipe(
        nlohmann::json::parse(R"({"bpm": 120, "loopBeats": 4, "tracks": [{"voice": "pad", "notes": "r:3 A3+E4:1"}]})"),
        "test");
    const std::vector<float> s = synthesize(recipe, kRate);
    ASSERT_EQ(s.size(), std::size_t(2 * kRate));
    EXPECT_GT(std::abs(s.back()), 0.01f);
    EXPECT_LE(seamStep(s), largestStep(s));
    float startLevel = 0;
    for (int i = 0; i < kRate / 10; ++i) startLevel = std::max(startLevel, std::abs(s[i]));
    EXPECT_GT(startLevel, 0.01f);
}

TEST(SynthTest, everyLoopingGameSoundJoinsWithoutAJump) {
    std::ifstream in(std::string(INKROLL_CONTENT_DIR) + "/sounds.json");
    const nlohmann::json rows = nlohmann::json::parse(in);
    int loops = 0;
    for (const auto& row : rows) {
        if (!row.value("isLooping", false)) continue;
        const std::string name = row["name"].get<std::string>();
        SCOPED_TRACE(name);
        const ClipRecipe recipe = readClipRecipe(row["clip"], name);
        const std::vector<float> s = synthesize(recipe, kRate);
        EXPECT_EQ(long(s.size()), std::lround(recipe.loopBeats * 60 / recipe.bpm * kRate));
        EXPECT_LE(seamStep(s), largestStep(s));
        ++loops;
    }
    EXPECT_GE(loops, 5);  // the four theme layers and the title music
}

}  // namespace
