#pragma once
// Turns of a flat decoration about three axes. About z it turns in the plane; about x or y it
// shows as the object narrowing to an edge and widening again (the cosine of the angle), as a
// spinning coin does.

#include "platform/GameObject.h"

#include <cmath>

struct FlatTurn {
    Vec3 angles;     // degrees turned so far about x and y (z goes to the transform)
    Vec3 baseScale;  // the scale before any turn about x or y
    bool based = false;

    void add(Transform& t, Vec3 degrees) {
        t.localRotation += degrees.z;
        if (degrees.x == 0 && degrees.y == 0) return;
        if (!based) {
            baseScale = t.localScale;
            based = true;
        }
        angles = angles + degrees;
        t.localScale = {baseScale.x * std::cos(angles.y * kDegToRad), baseScale.y * std::cos(angles.x * kDegToRad), baseScale.z};
    }
};
