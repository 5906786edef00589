#include "autoplay/AutoplayBenchmark.h"

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "autoplay/AutoplayBot.h"
#include "meta/Inventory.h"
#include "run/BallChoice.h"
#include "run/BallScript.h"
#include "run/GameManager.h"
#include "spawning/Pools.h"
#include "spawning/Spawner.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

struct RunFigures {
    float distance = 0;
    float bestDistance = 0;
    float level = 0;
    float maxSpeed = 0;
    // Spawn tries and placements per table row, of every run: plugged into each run's spawner.
    SpawnCounts spawns;
    std::size_t peakActiveObjects = 0;
    std::map<std::string, std::size_t> peakPooled;  // the largest each pool grew in any run
};

void observe(Engine& engine, RunFigures& f) {
    const auto& objects = engine.objects();
    const auto active = std::count_if(objects.begin(), objects.end(), [](const auto& o) { return o->activeInHierarchy(); });
    f.peakActiveObjects = std::max(f.peakActiveObjects, static_cast<std::size_t>(active));
    forEachPoolClass([&f]<class P>() {
        std::size_t& peak = f.peakPooled[P::className];
        if (P::current) peak = std::max(peak, P::current->pooledObjects.size());
    });
    GameObject* ball = engine.findWithTag("Player");
    GameObject* keeper = engine.findWithTag("GameManager");
    if (!ball || !keeper) return;
    f.distance = ball->transform().position().x;
    f.bestDistance = std::max(f.bestDistance, f.distance);
    f.level = std::max(f.level, keeper->getComponent<GameManager>()->lvl);
    f.maxSpeed = std::max(f.maxSpeed, ball->getComponent<BallScript>()->speed);
}

// A loaded run scene brings a new spawner; it counts into the benchmark's tallies from its
// first frame on. Null unplugs them, before the benchmark's figures go.
void countSpawns(Engine& engine, SpawnCounts* counts) {
    if (GameObject* ball = engine.findWithTag("Player"))
        if (auto* spawner = ball->getComponent<Spawner>()) spawner->counts = counts;
}

nlohmann::ordered_json spawnFigures(const RunFigures& f) {
    std::map<std::string, const SpawnCount*> byKind;  // the report lists the kinds by name
    for (const SpawnCount& c : f.spawns.rows) byKind[c.kind] = &c;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [kind, n] : byKind) out[kind] = {{"tries", n->tries}, {"placed", n->placed}};
    return out;
}

nlohmann::ordered_json poolSizes() {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    forEachPoolClass([&out]<class P>() { out[P::className] = P::current ? P::current->pooledObjects.size() : 0; });
    return out;
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(std::min<double>(v.size() - 1, std::floor(q * static_cast<double>(v.size()))))];
}

// Microseconds of this thread's processor time: unlike the wall clock, it leaves out the time
// the system gave the processor to other programs in the middle of a frame. Read just outside the
// wall clock's readings, a frame's processor time includes a system call or two (1-2 µs).
double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

nlohmann::ordered_json spread(const std::vector<double>& v) {
    double sum = 0;
    for (double c : v) sum += c;
    return {{"mean", v.empty() ? 0 : sum / static_cast<double>(v.size())},
            {"p99", percentile(v, 0.99)},
            {"max", v.empty() ? 0 : *std::max_element(v.begin(), v.end())}};
}

// The slowest frames by the wall clock, slowest first: which frame of the benchmark, its cost
// and the processor time in it (far below the cost: the machine ran something else meanwhile).
nlohmann::ordered_json slowest(const std::vector<double>& wall, const std::vector<double>& cpu, std::size_t count) {
    std::vector<std::size_t> order(wall.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    count = std::min(count, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<long>(count), order.end(),
                      [&wall](std::size_t a, std::size_t b) { return wall[a] > wall[b]; });
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < count; ++i)
        out.push_back({{"frame", order[i]}, {"micros", wall[order[i]]}, {"cpuMicros", cpu[order[i]]}});
    return out;
}

// The longest and the mean run, in game seconds; the last run ends with the benchmark.
nlohmann::ordered_json runLengths(const std::vector<double>& starts, double end) {
    double longest = 0, sum = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const double length = (i + 1 < starts.size() ? starts[i + 1] : end) - starts[i];
        longest = std::max(longest, length);
        sum += length;
    }
    return {{"longest", longest}, {"mean", starts.empty() ? 0 : sum / static_cast<double>(starts.size())}};
}

}  // namespace

nlohmann::ordered_json runAutoplay(Engine& engine, float gameSeconds, const AutoplayChoices& choices, float frameSeconds) {
    AutoplayBot bot(engine);
    bot.usesPower = choices.usesPower;
    RunFigures figures;
    std::vector<double> costs;  // microseconds of logic and physics per frame
    std::vector<double> cpuCosts;  // the processor time of the same frames
    engine.loadScene("SampleScene");
    engine.frame(frameSeconds);
    // A player takes far longer to make the first press than the sound worker takes to make
    // the clips; the bot does not. The figures are those of the frames, not of the synthesis.
    if (engine.audio) engine.audio->waitForClips();
    // The keepers live from here on; the ball dresses in the next frame.
    if (!choices.ball.empty() && !equipBallNamed(engine, choices.ball))
        throw std::logic_error("the run scene brought no inventory to choose the ball from");
    long frames = 0;
    const double start = engine.time.time;
    std::vector<double> runStarts;  // game time at which each run began
    // Frozen frames (start gate, game over) do not count as game time, so cap the loop as well.
    const long maxFrames = static_cast<long>(gameSeconds / frameSeconds) * 4 + 1000;
    while (engine.time.time - start < gameSeconds && frames < maxFrames) {
        countSpawns(engine, &figures.spawns);
        bot.act();
        if (bot.runs() > static_cast<int>(runStarts.size())) runStarts.push_back(engine.time.time);
        const double cpu0 = threadCpuMicros();
        const auto t0 = std::chrono::steady_clock::now();
        engine.frame(frameSeconds);
        const auto t1 = std::chrono::steady_clock::now();
        cpuCosts.push_back(threadCpuMicros() - cpu0);
        costs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++frames;
        observe(engine, figures);
    }
    countSpawns(engine, nullptr);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    nlohmann::ordered_json out;
    out["seconds"] = engine.time.time - start;
    out["frames"] = frames;
    out["runs"] = bot.runs();
    out["runSeconds"] = runLengths(runStarts, engine.time.time);
    out["finalDistance"] = figures.distance;
    out["bestDistance"] = figures.bestDistance;
    out["levelReached"] = figures.level;
    out["maxSpeed"] = figures.maxSpeed;
    out["frameMicros"] = spread(costs);
    out["frameCpuMicros"] = spread(cpuCosts);
    out["slowestFrames"] = slowest(costs, cpuCosts, 5);
    out["spawns"] = spawnFigures(figures);
    out["pooledObjects"] = poolSizes();
    out["pooledObjectsPeak"] = figures.peakPooled;
    out["peakActiveObjects"] = figures.peakActiveObjects;
    out["peakMemoryKiB"] = usage.ru_maxrss;
    const BallItem* played = Inventory::equippedBall(engine);
    out["ball"] = played ? played->powerScriptName : "";
    out["usesPower"] = choices.usesPower;
    out["powerPresses"] = bot.powerPresses();
    out["cannonShots"] = bot.cannonShots();
    out["met"] = bot.meetings();  // per kind: rides taken, cannons that held the ball, ...
    return out;
}
