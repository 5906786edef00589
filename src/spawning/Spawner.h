#pragma once
// The spawn director, on the ball (tag "Player"). One routine loops for the whole run: while
// the ball is fast enough it runs a batch of tries in one frame, placing pooled clones outside
// the widened view, then waits less the faster the ball goes. Touching an event trigger turns
// on event mode for 11 s, in which only gold is spawned.

#include "platform/Component.h"
#include "platform/Describe.h"

#include <vector>

class BallScript;
class Camera;
class GameManager;
class Rigidbody2D;
struct SpawnContext;
struct SpawnRow;

// Tries and placements of one table row.
struct SpawnCount {
    const char* kind;
    long tries = 0;
    long placed = 0;
};

// One count per table row: the normal rows, then the event rows, in table order. Whoever watches
// the director (the autoplay benchmark, tests) owns one and plugs it into the spawner; the game
// counts nothing.
struct SpawnCounts {
    SpawnCounts();
    std::vector<SpawnCount> rows;
};

class Spawner final : public Component {
public:
    GameObject* ball = nullptr;
    // Cloned by a ball power, not by the director.
    const Template* encre = nullptr;
    const Template* boost = nullptr;
    const Template* boostOr = nullptr;
    const Template* dedown = nullptr;
    const Template* trigger = nullptr;
    const Template* accelerateur = nullptr;
    const Template* canon = nullptr;
    GameManager* gm = nullptr;          // found at start
    const Template* particle = nullptr;  // cloned by the power code
    int speedMultiplier = 1;             // divides the speed in the batch size; 1 or more
    Camera* cam = nullptr;
    bool eventTrigger = false;  // event mode; set by an event trigger, cleared 11 s later
    // Spawned clones out in the world at most (pooled clones active in the hierarchy): once
    // there are this many, tries go on drawing as before but place nothing. 0: no budget.
    int activeBudget = 0;

    // Where the batches count their tries and placements; not owned, null: nowhere.
    SpawnCounts* counts = nullptr;

    static void describe(Describe<Spawner>& d);

    void Start() override;
    void Update() override;

    Routine Spawn();
    Routine DestroyObject();

    // Seconds of game time between loop turns; 0 or less resumes on the next frame.
    static float waitSeconds(float speed);
    // Iterations of one batch.
    static int batchSize(float speed, int speedMultiplier, float lvl);

    // One batch in this frame; false when an exhausted pool ended it early.
    bool runNormalBatch();
    bool runEventBatch();
    // One try of a row outside a batch, the ball and the view read now, counted nowhere; false
    // when the row's pool had nothing to give.
    bool spawnTry(const SpawnRow& row);

private:
    // The ball, the level and the view as they stand; the camera stands still during a batch.
    SpawnContext context() const;
    void readBall(SpawnContext& c) const;
    float speed() const;
    bool runBatch(const std::vector<SpawnRow>& rows, SpawnCount* rowCounts);
    bool tryRow(const SpawnRow& row, SpawnContext& c, SpawnCount* count);
    // Placements the budget allows from now on.
    long roomLeft() const;

    long room_ = 0;  // placements left in this batch or try

    BallScript* ballScript_ = nullptr;
    Rigidbody2D* ballBody_ = nullptr;
};
