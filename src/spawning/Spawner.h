#pragma once
// The spawn director, on the ball (tag "Player"). One routine loops for the whole run: while
// the ball is fast enough it runs a batch of tries in one frame, placing pooled clones outside
// the widened view, then waits less the faster the ball goes. Touching an event trigger turns
// on event mode for 11 s, in which only gold is spawned.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "spawning/SpawnTable.h"

#include <optional>
#include <vector>

class BallScript;
class Camera;
class GameManager;
class Rigidbody2D;

// Tries and placements of one table row, for the benchmark's report.
struct SpawnCount {
    const char* kind;
    long tries = 0;
    long placed = 0;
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

    // The normal rows, then the event rows, in table order.
    std::vector<SpawnCount> counts;

    static void describe(Describe<Spawner>& d);

    Spawner();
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
    // One try of a row; false when the row's pool had nothing to give.
    bool spawnTry(const SpawnRow& row, SpawnCount& count);

    // What the table reads, read when it reads it.
    Vec3 ballPosition() const;
    float height() const { return ballPosition().y; }
    float speed() const;
    float lvl() const;
    Vec2 velocity() const;
    int draw(int a, int b);
    // Beyond 30 % of a screen width past the right edge, or half a screen height below or
    // above the view.
    bool outsideView(Vec2 p) const;

private:
    // The view edges outsideView compares with; the camera stands still during a batch.
    struct ViewEdges {
        float right, bottom, top;
    };
    ViewEdges viewEdges() const;
    bool runBatch(const std::vector<SpawnRow>& rows, SpawnCount* rowCounts);

    BallScript* ballScript_ = nullptr;
    Rigidbody2D* ballBody_ = nullptr;
    std::optional<ViewEdges> batchView_;  // set while a batch runs
};
