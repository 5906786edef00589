// The benchmark's frame figures: the wall clock's and the processor's, and the slowest frames
// that say which of the two a spike came from.

#include "../run/RunFixture.h"
#include "autoplay/AutoplayBenchmark.h"

#include <set>

class AutoplayBenchmarkTest : public RunFixture {};

TEST_F(AutoplayBenchmarkTest, slowestFramesAreTheFramesBehindTheMaximumWithTheirProcessorTime) {
    const nlohmann::ordered_json report = runAutoplay(engine(), 3);
    const long frames = report["frames"].get<long>();
    ASSERT_GT(frames, 100);
    const auto& slowest = report["slowestFrames"];
    ASSERT_EQ(slowest.size(), 5u);
    EXPECT_EQ(slowest[0]["micros"].get<double>(), report["frameMicros"]["max"].get<double>());
    // A frame's processor time stays within its wall-clock cost, give or take what the system
    // charges the thread around the clock readings (interrupts served meanwhile count as ours):
    // a bound wide enough for a loaded machine, still far below a running total or a unit slip.
    const auto withinCost = [](double cpu, double wall) { return cpu <= wall * 1.5 + 50; };
    std::set<long> seen;
    for (std::size_t i = 0; i < slowest.size(); ++i) {
        const long frame = slowest[i]["frame"].get<long>();
        EXPECT_TRUE(frame >= 0 && frame < frames) << frame;
        EXPECT_TRUE(seen.insert(frame).second) << "frame " << frame << " listed twice";
        if (i > 0) EXPECT_LE(slowest[i]["micros"].get<double>(), slowest[i - 1]["micros"].get<double>());
        EXPECT_GE(slowest[i]["cpuMicros"].get<double>(), 0);
        EXPECT_TRUE(withinCost(slowest[i]["cpuMicros"].get<double>(), slowest[i]["micros"].get<double>()))
            << slowest[i].dump();
    }
    for (const char* figure : {"mean", "p99", "max"}) {
        EXPECT_GT(report["frameCpuMicros"][figure].get<double>(), 0) << figure;
        EXPECT_TRUE(withinCost(report["frameCpuMicros"][figure].get<double>(), report["frameMicros"][figure].get<double>()))
            << figure;
    }
}
