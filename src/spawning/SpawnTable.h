#pragma once
// The kinds the spawn director tries, in the order it tries them: the pool each comes from,
// where it goes, its odds test and its further gates. A try places its point first (its draws
// come first), then makes the odds draw, then tests the gates; the first failure ends it.

#include "platform/Math.h"

#include <optional>
#include <vector>

class GameObject;
class Spawner;

enum class OddsTest { below, atMost };  // draw(0, bound) < threshold, or <= threshold

struct SpawnRow {
    const char* kind;                          // names the row in the spawner's counters
    GameObject* (*take)();                     // the pool's free clone; nullptr when it has none
    std::optional<Vec3> (*place)(Spawner& s);  // nullopt: the view test dropped the point
    int (*bound)(const Spawner& s);
    int (*threshold)(const Spawner& s);
    OddsTest test;
    bool (*gates)(const Spawner& s) = nullptr;  // all further gates, in order; nullptr for none
};

// The 22 kinds tried ahead of the ball, then the 4 fall spawns below it.
const std::vector<SpawnRow>& normalBatchRows();
// Nothing but gold, while event mode is on.
const std::vector<SpawnRow>& eventBatchRows();
