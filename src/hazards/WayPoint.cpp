/*
 * Copies this object's position to the target point whenever a countdown runs out.
 */
#include "hazards/WayPoint.h"

#include "platform/Engine.h"

#include <stdexcept>

void WayPoint::describe(Describe<WayPoint>& d) { d.field("wayPoint", &WayPoint::wayPoint).field("timer", &WayPoint::timer); }

void WayPoint::Start() {
    if (!wayPoint) throw std::runtime_error("inkroll: the WayPoint on " + gameObject().path() + " names no target point");
}

void WayPoint::Update() {
    if (timer > 0) timer -= engine().time.deltaTime;
    if (timer <= 0) {
        UpdatePosition();
        // The overshoot is dropped: with frames of 0.2 s the timer passes 0.3, 0.1 and -0.1, so
        // moves come every 0.6 s.
        timer = 0.5f;
    }
}

void WayPoint::UpdatePosition() { wayPoint->transform().setPosition(transform().position()); }
