#include "spawning/Spawner.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/BallScript.h"
#include "run/GameManager.h"

namespace {
// A ball thrown at any speed spawns no more than this many turns in one frame.
constexpr long long kMaxBatch = 10000;
// Below this speed the loop only waits.
constexpr float kMinSpeed = 300;
constexpr float kEventSeconds = 11;
}  // namespace

void Spawner::describe(Describe<Spawner>& d) {
    d.field("ball", &Spawner::ball)
        .field("encre", &Spawner::encre)
        .field("boost", &Spawner::boost)
        .field("boostOr", &Spawner::boostOr)
        .field("dedown", &Spawner::dedown)
        .field("trigger", &Spawner::trigger)
        .field("accelerateur", &Spawner::accelerateur)
        .field("canon", &Spawner::canon)
        .field("particle", &Spawner::particle)
        .field("speedMultiplier", &Spawner::speedMultiplier)
        .field("cam", &Spawner::cam)
        .field("eventTrigger", &Spawner::eventTrigger);
}

Spawner::Spawner() {
    for (const auto* rows : {&normalBatchRows(), &eventBatchRows()})
        for (const SpawnRow& row : *rows) counts.push_back({row.kind});
}

void Spawner::Start() {
    gm = &engine().require<GameManager>("GameManager");
    ballScript_ = ball->getComponent<BallScript>();
    ballBody_ = ball->getComponent<Rigidbody2D>();
    startRoutine(Spawn());
}

void Spawner::Update() {
    if (eventTrigger) startRoutine(DestroyObject());
}

Routine Spawner::Spawn() {
    for (;;) {
        if (eventTrigger) {
            if (speed() < kMinSpeed) {
                co_await waitGameSeconds(waitSeconds(speed()));
                continue;
            }
            runEventBatch();
        }
        if (!eventTrigger) {
            if (speed() < kMinSpeed) {
                co_await waitGameSeconds(waitSeconds(speed()));
                continue;
            }
            runNormalBatch();
        }
        co_await waitGameSeconds(waitSeconds(speed()));
    }
}

Routine Spawner::DestroyObject() {
    co_await waitGameSeconds(kEventSeconds);
    eventTrigger = false;
}

float Spawner::waitSeconds(float speed) { return 1.5f - speed / 7500.0f; }

int Spawner::batchSize(float speed, int speedMultiplier, float lvl) {
    const long long n = (static_cast<long long>(nearest(speed / static_cast<float>(speedMultiplier))) + 1) *
                        nearest(lvl / 10.0f + 5.0f);
    return static_cast<int>(std::clamp<long long>(n, 0, kMaxBatch));
}

bool Spawner::runNormalBatch() { return runBatch(normalBatchRows(), counts.data()); }

bool Spawner::runEventBatch() { return runBatch(eventBatchRows(), counts.data() + normalBatchRows().size()); }

bool Spawner::runBatch(const std::vector<SpawnRow>& rows, SpawnCount* rowCounts) {
    const int n = batchSize(speed(), speedMultiplier, lvl());
    batchView_ = viewEdges();
    bool whole = true;
    for (int i = 0; i < n && whole; ++i)
        for (std::size_t r = 0; r < rows.size() && whole; ++r) whole = spawnTry(rows[r], rowCounts[r]);
    batchView_.reset();
    return whole;
}

bool Spawner::spawnTry(const SpawnRow& row, SpawnCount& count) {
    ++count.tries;
    const std::optional<Vec3> at = row.place(*this);
    if (!at) return true;
    const int r = draw(0, row.bound(*this));
    const int k = row.threshold(*this);
    if (row.test == OddsTest::below ? r >= k : r > k) return true;
    if (row.gates && !row.gates(*this)) return true;
    GameObject* o = row.take();
    if (!o) return false;
    o->transform().setPosition(*at);
    o->transform().setRotation(0);
    o->setActive(true);
    ++count.placed;
    return true;
}

Vec3 Spawner::ballPosition() const { return ball->transform().position(); }

float Spawner::speed() const { return ballScript_->speed; }

float Spawner::lvl() const { return gm->lvl; }

Vec2 Spawner::velocity() const { return ballBody_->velocity; }

int Spawner::draw(int a, int b) { return engine().random.draw(a, b); }

Spawner::ViewEdges Spawner::viewEdges() const {
    return {cam->viewportToWorld({1.3f, 0, 0}).x, cam->viewportToWorld({0, -0.5f, 0}).y,
            cam->viewportToWorld({0, 1.5f, 0}).y};
}

bool Spawner::outsideView(Vec2 p) const {
    const ViewEdges v = batchView_ ? *batchView_ : viewEdges();
    return p.x > v.right || p.y < v.bottom || p.y > v.top;
}
