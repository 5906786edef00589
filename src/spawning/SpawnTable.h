#pragma once
// The kinds the spawn director tries, in the order it tries them: the pool each comes from,
// where it goes, its odds test and its further gates. A try places its point first (its draws
// come first), then makes the odds draw, then tests the gates; the first failure ends it.
//
// A row reads only a SpawnContext, never the director: the director fills one for each batch,
// and a test can try rows with a seeded generator and a made-up ball and view.

#include "platform/Math.h"
#include "platform/Random.h"

#include <optional>
#include <vector>

class GameObject;

// The edges a candidate point must lie beyond, in world units: 30 % of a screen width past the
// view's right edge, half a screen height below its bottom, half a screen height above its top.
struct SpawnView {
    float right = 0, bottom = 0, top = 0;
};

// The ball, the level and the view as a try sees them, and the generator its draws come from.
struct SpawnContext {
    Random& random;     // the shared generator; not owned
    Vec3 ball{};        // the ball's world position; its y is the height the rows read
    Vec2 velocity{};    // the ball's rigid-body velocity, world units per second
    float speed = 0;    // the ball's measured speed (BallScript), world units per second
    float lvl = 0;      // the run's level
    SpawnView view{};

    float height() const { return ball.y; }
    int draw(int a, int b) const { return random.draw(a, b); }
    bool outsideView(Vec2 p) const { return p.x > view.right || p.y < view.bottom || p.y > view.top; }
};

enum class OddsTest { below, atMost };  // draw(0, bound) < threshold, or <= threshold

struct SpawnRow {
    const char* kind;                                     // names the row in the director's counts
    GameObject* (*take)();                                // the pool's free clone; nullptr when it has none
    std::optional<Vec3> (*place)(const SpawnContext& c);  // nullopt: the view test dropped the point
    int (*bound)(const SpawnContext& c);
    int (*threshold)(const SpawnContext& c);
    OddsTest test;
    bool (*gates)(const SpawnContext& c) = nullptr;  // all further gates, in order; nullptr for none

    // Where this try puts its kind, or nullopt when its point, its odds or a gate failed. Makes
    // the try's draws; takes nothing from the pool.
    std::optional<Vec3> decide(const SpawnContext& c) const;
};

// The 22 kinds tried ahead of the ball, then the 4 fall spawns below it.
const std::vector<SpawnRow>& normalBatchRows();
// Nothing but gold, while event mode is on.
const std::vector<SpawnRow>& eventBatchRows();
