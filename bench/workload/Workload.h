#pragma once
// The synthetic frame workload, shared by its two builds: the numbers of the world and the
// figures each build prints. Units are metres and seconds.

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace workload {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr float kStepSeconds = 0.02f;
constexpr float kGravity = -10;
constexpr float kBallRadius = 0.4f;
constexpr float kBallBounce = 0.2f;
constexpr float kBallFriction = 0.3f;
constexpr float kBallStartY = 20;
constexpr int kLinePoints = 400;
constexpr float kLineFrom = -5, kLineTo = 395;
constexpr float kWrapX = 390, kWrapBackX = -380, kWrapUpY = 38;
constexpr int kCircles = 100;
constexpr float kCircleRadius = 0.3f;
constexpr float kCameraWidth = 32, kCameraHeight = 18, kCameraAheadX = 8;
constexpr int kPool = 500;
constexpr float kPickupRadius = 0.5f;
constexpr float kAttractDistance = 3;
constexpr int kSpawnTries = 8000;
constexpr unsigned kSeed = 1;

// What the world leaves unsaid is Box2D's default: friction 0.2, density 1.
constexpr float kDefaultFriction = 0.2f;
inline float massOfDisc(float radius) { return 3.14159265f * radius * radius; }

inline float lineY(float x) { return 10 - 0.1f * x + 0.05f * std::sin(x); }

// The line's points, right to left: a one-sided chain is solid from above.
inline std::vector<std::pair<float, float>> linePoints() {
    std::vector<std::pair<float, float>> points;
    for (int i = kLinePoints - 1; i >= 0; --i) {
        const float x = kLineFrom + float(i) * (kLineTo - kLineFrom) / float(kLinePoints - 1);
        points.emplace_back(x, lineY(x));
    }
    return points;
}

// The 10 x 10 grid of circles, 2 m apart, from x = 10 and y = 12 (above the line there).
inline std::pair<float, float> circleAt(int i) { return {10 + 2.0f * float(i % 10), 12 + 2.0f * float(i / 10)}; }

// Where a spawn try may place a pickup: outside the camera rect widened to the right and
// above and below.
inline bool outsideSpawnRect(float x, float y, float cameraX, float cameraY) {
    const float right = cameraX + kCameraWidth / 2, bottom = cameraY - kCameraHeight / 2, top = cameraY + kCameraHeight / 2;
    return x > right + 0.3f * kCameraWidth || y < bottom - 0.5f * kCameraHeight || y > top + 0.5f * kCameraHeight;
}

inline int frames(const char* variable, int fallback) {
    const char* value = std::getenv(variable);
    return value ? std::atoi(value) : fallback;
}

struct Figures {
    int physicsSteps = 0;
    int activePickups = 0;
    int gold = 0;
    int spawned = 0;
    float ballX = 0;
};

// Prints one JSON line of the frame times (seconds) and the run's figures.
inline void report(const char* engine, std::vector<double> times, const Figures& f) {
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    std::sort(times.begin(), times.end());
    auto rank = [&](double p) { return times[std::max<size_t>(1, size_t(std::ceil(p / 100 * double(times.size())))) - 1]; };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("{\"engine\":\"%s\",\"measured_frames\":%zu,\"physics_steps\":%d,\"mean_us\":%.3f,\"p50_us\":%.3f,"
                "\"p99_us\":%.3f,\"max_us\":%.3f,\"active_pickups\":%d,\"gold\":%d,\"spawned\":%d,\"ball_x\":%.3f,"
                "\"peak_mem_kb\":%ld}\n",
                engine, times.size(), f.physicsSteps, mean * 1e6, rank(50) * 1e6, rank(99) * 1e6, times.back() * 1e6,
                f.activePickups, f.gold, f.spawned, double(f.ballX), usage.ru_maxrss);
}

}  // namespace workload
