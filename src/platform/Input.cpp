/*
 * Turns raw pointer and key events into the state one frame reads. Events set edges and touch
 * phases, the game reads them, then endFrame clears the edges, drops released touches and settles
 * the remaining ones to stationary. Finger 0 also drives the single pointer.
 */
#include "platform/Input.h"

#include <algorithm>

Touch* Input::find(int finger) {
    for (auto& t : touches_)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

void Input::press(int finger, Vec2 screen) {
    if (Touch* t = find(finger)) {
        t->phase = TouchPhase::began;
        t->position = screen;
    } else {
        touches_.push_back({finger, TouchPhase::began, screen});
    }
    if (finger == 0) {
        down_ = true;
        held_ = true;
        pos_ = screen;
    }
}

void Input::move(int finger, Vec2 screen) {
    if (Touch* t = find(finger)) {
        // A move that arrives before the frame has read the press must not hide it, so a began
        // touch keeps its phase and only its position changes.
        if (t->phase != TouchPhase::began && t->phase != TouchPhase::ended) t->phase = TouchPhase::moved;
        t->position = screen;
    }
    if (finger == 0) pos_ = screen;
}

void Input::release(int finger, Vec2 screen) {
    move(finger, screen);
    releaseAt(finger);
}

void Input::releaseAt(int finger) {
    if (Touch* t = find(finger)) {
        // A touch that began and ended within one frame still reads as beginning in it.
        if (t->phase != TouchPhase::began) t->phase = TouchPhase::ended;
        // The touch stays listed until endFrame, so the frame can still see it.
        releasedFingers_.push_back(finger);
    }
    if (finger == 0 && held_) {
        up_ = true;
        held_ = false;
    }
}

void Input::key(bool spaceIsDown) {
    // Edges come from a change of state, so repeated reports of a held key raise no new one.
    if (spaceIsDown && !spaceHeld_) spaceDown_ = true;
    if (!spaceIsDown && spaceHeld_) spaceUp_ = true;
    spaceHeld_ = spaceIsDown;
}

void Input::endFrame() {
    down_ = up_ = false;
    spaceDown_ = spaceUp_ = false;
    typed_.clear();
    erases_ = 0;
    enter_ = false;
    for (int f : releasedFingers_)
        touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                      [f](const Touch& t) { return t.fingerId == f; }),
                       touches_.end());
    releasedFingers_.clear();
    for (auto& t : touches_)
        if (t.phase == TouchPhase::began || t.phase == TouchPhase::moved) t.phase = TouchPhase::stationary;
}
