/*
 * Runs the spawn tables against the live ball. Start looks up the game manager and the ball's
 * components and launches the Spawn loop, which picks the event or normal table, runs a batch and
 * sleeps for a time set by the ball's speed. A batch takes one snapshot of ball and view, then
 * passes it through tryRow for row after row, refreshing the ball's part after each placement. The
 * batch and single-try entry points need Start to have run, and both set room_ before tryRow reads
 * it.
 */
#include "spawning/Spawner.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/BallScript.h"
#include "run/GameManager.h"
#include "spawning/Pools.h"
#include "spawning/SpawnTable.h"

#include <climits>

namespace {
// A ball thrown at any speed spawns no more than this many turns in one frame.
constexpr long long kMaxBatch = 10000;
// Below this speed the loop only waits.
constexpr float kMinSpeed = 300;
constexpr float kEventSeconds = 11;

// The counts of a table's rows, the first at first; null when nobody counts.
SpawnCount* countsFrom(SpawnCounts* counts, std::size_t first) { return counts ? counts->rows.data() + first : nullptr; }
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
        .field("eventTrigger", &Spawner::eventTrigger)
        .field("activeBudget", &Spawner::activeBudget);
}

SpawnCounts::SpawnCounts() {
    // The order must match the offsets used by the two batch functions: with 26 normal rows, the
    // first event count sits at index 26.
    for (const auto* table : {&normalBatchRows(), &eventBatchRows()})
        for (const SpawnRow& row : *table) rows.push_back({row.kind});
}

void Spawner::Start() {
    gm = &engine().require<GameManager>("GameManager");
    ballScript_ = ball->getComponent<BallScript>();
    ballBody_ = ball->getComponent<Rigidbody2D>();
    // Started last, because the loop begins by reading the ball's speed through ballScript_.
    startRoutine(Spawn());
}

void Spawner::Update() {
    if (eventTrigger) startRoutine(DestroyObject());
}

Routine Spawner::Spawn() {
    for (;;) {
        if (eventTrigger) {
            if (speed() < kMinSpeed) {
                // Without this wait the continue would spin forever inside one frame. Below 300
                // the wait is at least 1.46 seconds.
                co_await waitGameSeconds(waitSeconds(speed()));
                continue;
            }
            runEventBatch();
        }
        // The flag is read again rather than handled by an else, so if event mode ended during the
        // event batch, a normal batch follows in the same turn.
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

// At speed 3000 the wait is 1.1 seconds; it reaches 0 at 11250.
float Spawner::waitSeconds(float speed) { return 1.5f - speed / 7500.0f; }

int Spawner::batchSize(float speed, int speedMultiplier, float lvl) {
    // Speed 3000, multiplier 200 and level 20 give (15 + 1) * 7 = 112 iterations. The product is
    // formed in long long so that a huge speed cannot overflow int before the clamp, and a
    // negative product becomes 0.
    const long long n = (static_cast<long long>(nearest(speed / static_cast<float>(speedMultiplier))) + 1) *
                        nearest(lvl / 10.0f + 5.0f);
    return static_cast<int>(std::clamp<long long>(n, 0, kMaxBatch));
}

bool Spawner::runNormalBatch() { return runBatch(normalBatchRows(), countsFrom(counts, 0)); }

bool Spawner::runEventBatch() { return runBatch(eventBatchRows(), countsFrom(counts, normalBatchRows().size())); }

bool Spawner::runBatch(const std::vector<SpawnRow>& rows, SpawnCount* rowCounts) {
    const int n = batchSize(speed(), speedMultiplier, gm->lvl);
    SpawnContext c = context();
    // Counted once per batch and then decremented by tryRow, which avoids walking the pools again
    // for each placement.
    room_ = roomLeft();
    bool whole = true;
    for (int i = 0; i < n && whole; ++i)
        for (std::size_t r = 0; r < rows.size() && whole; ++r)
            whole = tryRow(rows[r], c, rowCounts ? rowCounts + r : nullptr);
    return whole;
}

bool Spawner::spawnTry(const SpawnRow& row) {
    SpawnContext c = context();
    room_ = roomLeft();
    return tryRow(row, c, nullptr);
}

bool Spawner::tryRow(const SpawnRow& row, SpawnContext& c, SpawnCount* count) {
    if (count) ++count->tries;
    const std::optional<Vec3> at = row.decide(c);
    // The budget is tested after decide so that a full world does not change the draws. Both cases
    // return true, since an empty pool alone ends a batch.
    if (!at || room_ <= 0) return true;
    GameObject* o = row.take();
    if (!o) return false;
    // Position and rotation are set before activation, so code that runs on activation finds the
    // clone in its place.
    o->transform().setPosition(*at);
    o->transform().setRotation(0);
    o->setActive(true);
    --room_;
    if (count) ++count->placed;
    // The clone's activation ran its own code: the rows read the ball as it is now.
    readBall(c);
    return true;
}

long Spawner::roomLeft() const {
    if (activeBudget <= 0) return LONG_MAX;
    long active = 0;
    forEachPoolClass([&]<class P>() {
        if (P::current)
            for (const GameObject* o : P::current->pooledObjects) active += o->activeInHierarchy();
    });
    // Goes negative when more clones are active than the budget allows, for example 300 - 310 =
    // -10; tryRow treats that like 0.
    return activeBudget - active;
}

float Spawner::speed() const { return ballScript_->speed; }

SpawnContext Spawner::context() const {
    SpawnContext c{engine().random};
    readBall(c);
    c.view = {cam->viewportToWorld({1.3f, 0, 0}).x, cam->viewportToWorld({0, -0.5f, 0}).y,
              cam->viewportToWorld({0, 1.5f, 0}).y};
    return c;
}

// Leaves the view and the generator as they are, so it can refresh a context in the middle of a
// batch.
void Spawner::readBall(SpawnContext& c) const {
    c.ball = ball->transform().position();
    c.velocity = ballBody_->velocity;
    c.speed = ballScript_->speed;
    c.lvl = gm->lvl;
}
