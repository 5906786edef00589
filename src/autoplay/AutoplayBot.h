#pragma once
// A player made of code, for soak runs and the autoplay benchmark. It only uses the pointer,
// as a player does: it opens the start gate, draws a slope under the falling ball (a ramp when
// the ball is low), presses the power button when the equipped ball's power would help, plays
// the cannons (waits for a good angle, then for the handle near the centre), and after a fall
// presses "Play again".

#include "platform/Math.h"

#include <optional>

class Canon;
class Engine;
class GameObject;

class AutoplayBot {
public:
    explicit AutoplayBot(Engine& engine) : engine_(engine) {}

    // Feeds this frame's pointer input; call before each frame.
    void act();

    int runs() const { return runs_; }  // runs started
    int powerPresses() const { return powerPresses_; }
    int cannonShots() const { return cannonShots_; }

    bool usesPower = true;  // false: never presses the power button

private:
    void tap(Vec2 screen);
    void draw(GameObject& ball);
    // True when it pressed the power button this frame.
    bool usePower(GameObject& ball);
    Canon* cannonHolding() const;
    void playCannon(Canon& canon);
    // Presses where the ball will land; the line runs through target when there is one.
    void startStroke(Vec2 ballPos, Vec2 velocity, std::optional<Vec2> target);
    Vec2 toScreen(Vec2 world) const;
    std::optional<Vec2> pickupAhead(Vec2 from, float lowest, float highest, bool inkLow) const;
    static float steepestUp(Vec2 velocity);
    static Vec2 strokeStart(Vec2 ballPos, Vec2 velocity);
    Vec2 keepOffUi(Vec2 screen) const;

    Engine& engine_;
    bool held_ = false;
    bool tapping_ = false;     // a tap goes down this frame and up the next
    Vec2 strokePoint_;         // world point the pointer is at
    float strokeSlope_ = 0;    // rise per unit of run
    int strokeFrames_ = 0;
    int strokeLength_ = 0;     // frames this stroke lasts
    float supportedUntilX_ = -1e9f;  // the end of the last stroke
    double supportedUntilTime_ = 0;  // game time the last stroke vanishes
    std::optional<Vec2> aimedAt_;    // the pickup the last stroke runs through
    int runs_ = 0;
    int powerPresses_ = 0;
    int cannonShots_ = 0;
    double lastJump_ = -1;  // game time of the last tap of a jumping power
    bool wasPlaying_ = false;
};
