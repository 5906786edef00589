#pragma once
// What the floating labels over the ball share: where they stand and how they go away.

#include "platform/GameObject.h"
#include "platform/Routine.h"

// A grown ball (scale above 3) carries its labels higher.
inline Vec3 floatingLabelPosition(const Transform& ball) {
    return ball.position() + Vec3{0, ball.lossyScale().x > 3 ? 40.0f : 20.0f, 1};
}

// Over the ball and upright: the labels hang from the rolling ball but must not roll with it.
inline void placeFloatingLabel(Transform& label, const Transform& ball) {
    label.setPosition(floatingLabelPosition(ball));
    label.setRotation(0);
}

// Deactivates the label after this much game time; deactivation ends the other waits with it.
inline Routine hideAfter(GameObject& label, float gameSeconds) {
    co_await waitGameSeconds(gameSeconds);
    label.setActive(false);
}
