#pragma once
// Player input as the game reads it in one frame. The window or the headless driver feeds
// raw events between frames; the mouse is the first touch (finger 0), so the game plays with a
// mouse exactly as with a finger.

#include "platform/Math.h"

#include <string>
#include <vector>

enum class TouchPhase { began, moved, stationary, ended };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::began;
    Vec2 position;  // screen pixels, origin bottom-left
};

class Input {
public:
    // --- read by the game ---
    bool pointerDown() const { return down_; }    // went down in this frame
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return up_; }        // went up in this frame
    Vec2 pointerPosition() const { return pos_; } // screen pixels, origin bottom-left
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_.at(i); }
    bool spaceDown() const { return spaceDown_; }
    bool spaceHeld() const { return spaceHeld_; }
    bool spaceUp() const { return spaceUp_; }
    // Text typed in this frame (UTF-8), the erase key presses and whether Enter was pressed;
    // the window sends text only while a text field asks for it (wantsText).
    const std::string& typedText() const { return typed_; }
    int erases() const { return erases_; }
    bool enterPressed() const { return enter_; }
    // Set by the game while a text field is being edited: a phone shows its keyboard then.
    bool wantsText = false;

    // --- fed by the platform, between frames ---
    void press(int finger, Vec2 screen);
    void move(int finger, Vec2 screen);
    void release(int finger, Vec2 screen);
    void releaseAt(int finger);
    void key(bool spaceIsDown);
    void type(const std::string& utf8) { typed_ += utf8; }
    void erase() { ++erases_; }
    void enter() { enter_ = true; }

    // Called by the engine after a frame: pressed and released edges are seen once.
    void endFrame();

private:
    Touch* find(int finger);

    bool down_ = false, held_ = false, up_ = false;
    Vec2 pos_;
    std::vector<Touch> touches_;
    std::vector<int> releasedFingers_;
    bool spaceDown_ = false, spaceHeld_ = false, spaceUp_ = false;
    std::string typed_;
    int erases_ = 0;
    bool enter_ = false;
};
