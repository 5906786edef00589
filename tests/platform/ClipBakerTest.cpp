// Clips made on the worker are the same samples as made in place, each handed over once.
#include "platform/ClipBaker.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace {

ClipRecipe recipe(const char* json) { return readClipRecipe(nlohmann::json::parse(json), "test"); }

const char* const kClips[] = {
    R"({"loopBeats": 16, "bpm": 90, "tracks": [{"voice": "piano", "notes": "C4:1 E4 G4 C5 | r:4 | A3+C4:8"}]})",
    R"({"sweeps": [{"wave": "noise", "fromHz": 2000, "toHz": 300, "seconds": 0.3}]})",
    R"({"bpm": 120, "tracks": [{"voice": "bell", "notes": "A5:1 E5"}]})",
};

TEST(ClipBakerTest, everyClipIsHandedOverOnceWithTheSamplesMadeInPlace) {
    ClipBaker baker(22050);
    for (const char* c : kClips) baker.add(recipe(c));

    // Taken out of turn: the caller makes it, or waits for the worker that began it.
    EXPECT_EQ(baker.take(2), synthesize(recipe(kClips[2]), 22050));
    EXPECT_THROW(baker.take(2), std::logic_error);
    EXPECT_THROW(baker.take(3), std::out_of_range);

    std::vector<int> handed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (handed.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        baker.step();
        for (auto& [index, samples] : baker.takeFinished()) {
            handed.push_back(index);
            EXPECT_EQ(samples, synthesize(recipe(kClips[index]), 22050)) << index;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(handed, (std::vector<int>{0, 1}));
    EXPECT_TRUE(baker.takeFinished().empty());
}

}  // namespace
