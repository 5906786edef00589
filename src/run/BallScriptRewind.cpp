/*
 * Records the ball's position at each physics step and, while rewinding, steps back through that
 * list, using up each entry as it goes.
 */
#include "run/BallScriptRewind.h"

#include "platform/Engine.h"
#include "platform/Physics.h"

void BallScriptRewind::describe(Describe<BallScriptRewind>& d) { d.field("isRewinding", &BallScriptRewind::isRewinding); }

void BallScriptRewind::Start() {
    positions.clear();
    rb = getComponent<Rigidbody2D>();
}

void BallScriptRewind::Update() {
    if (engine().input.spaceDown()) setRewinding(true);
    if (engine().input.spaceUp()) setRewinding(false);
}

void BallScriptRewind::FixedUpdate() {
    // Running out of path ends the rewind even with Space still held.
    if (isRewinding && positions.empty()) {
        setRewinding(false);
    } else if (isRewinding) {
        transform().setPosition(positions.front());
        positions.erase(positions.begin());
    } else {
        positions.insert(positions.begin(), transform().position());
        if (positions.size() > kMaxPositions) positions.pop_back();
    }
}

void BallScriptRewind::setRewinding(bool on) {
    isRewinding = on;
    // Kinematic, so that forces do not fight the positions set during a rewind.
    rb->isKinematic = on;
}
