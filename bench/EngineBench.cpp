// The engine's per-frame cost: 500 active objects carrying a few components each, and a
// physics world of 100 bodies (balls falling onto and rolling along lines).

#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

// Light per-frame work, like a pickup that checks its distance to the ball.
class Spinner final : public Component {
public:
    void Update() override { transform().localRotation += 90 * engine().time.deltaTime; }
};

class Counter final : public Component {
public:
    int frames = 0;
    void FixedUpdate() override { ++frames; }
};

void buildWorld(Engine& engine) {
    for (int i = 0; i < 500; ++i) {
        GameObject& o = engine.createObject("Object" + std::to_string(i));
        o.transform().setPosition(Vec3{static_cast<float>(i * 40), 300, 0});
        o.addComponent<Spinner>();
        o.addComponent<Counter>();
        o.addComponent<SpriteRenderer>();
    }
    for (int i = 0; i < 10; ++i) {
        GameObject& line = engine.createObject("Line" + std::to_string(i));
        auto& edge = line.addComponent<EdgeCollider2D>();
        std::vector<Vec2> pts;
        for (int k = 0; k <= 40; ++k) pts.push_back({i * 2000.0f + k * 50.0f, 1000.0f - k * 10.0f});
        edge.setPoints(pts);
    }
    for (int i = 0; i < 100; ++i) {
        GameObject& ball = engine.createObject("Ball" + std::to_string(i));
        ball.transform().setPosition(Vec3{(i % 10) * 2000.0f + (i / 10) * 150.0f, 1300, 0});
        auto& rb = ball.addComponent<Rigidbody2D>();
        rb.gravityScale = 10;
        ball.addComponent<CircleCollider2D>().radius = 20;
    }
}

void BM_EngineFrame(benchmark::State& state) {
    Engine engine{std::filesystem::path{}};
    PhysicsSystem physics(engine);
    buildWorld(engine);
    for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60);  // creation steps and first contacts
    for (auto _ : state) engine.frame(1.0f / 60);
    state.counters["objects"] = static_cast<double>(engine.objects().size());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
