#include "scenery/rotation.h"

#include "platform/Engine.h"

void rotation::describe(Describe<rotation>& d) {
    d.field("xRotation", &rotation::xRotation)
        .field("yRotation", &rotation::yRotation)
        .field("zRotation", &rotation::zRotation)
        .method("clickOn", &rotation::clickOn)
        .method("clickOff", &rotation::clickOff);
}

void rotation::Start() { clickOn(); }

void rotation::OnDisable() { stopAllRoutines(); }

void rotation::clickOn() { startRoutine(turnEvery()); }

void rotation::clickOff() { stopAllRoutines(); }

void rotation::rotate() { turn.add(transform(), {xRotation, yRotation, zRotation}); }

// Turns now, then once for every interval of game time that has passed, however long the
// frames are; nothing turns while the world is frozen.
Routine rotation::turnEvery() {
    rotate();
    double due = 0;
    for (;;) {
        co_await nextFrame();
        due += engine().time.deltaTime;
        for (; due >= kInterval; due -= kInterval) rotate();
    }
}
