#pragma once
// A player made of code, for soak runs and the autoplay benchmark. It only uses the pointer,
// as a player does: it opens the start gate, draws a slope under the falling ball (a ramp when
// the ball is low; at once under a slow ball, higher up under a fast fall), draws its lines
// through the pickups and rides it sees ahead (to a ride below the ball's flight, a slanted line
// in front of the ball), presses the power button when the equipped ball's power would help, plays
// the cannons (waits for a good angle, then for the handle near the centre), rides the vehicles
// (steers a rocket to a good height, draws under a motorbike's wheels, swipes at what comes at a
// ship), and after a fall presses "Play again". It counts what it meets, per kind.

#include "platform/Math.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

class Canon;
class Engine;
class Fusee;
class GameObject;
class Moto;
class Vaisseau;

class AutoplayBot {
public:
    explicit AutoplayBot(Engine& engine);

    // Feeds this frame's pointer input; call before each frame.
    void act();

    int runs() const { return runs_; }  // runs started
    int powerPresses() const { return powerPresses_; }
    int cannonShots() const { return cannonShots_; }
    // How many of each kind it met (rides taken, cannons that held the ball, ...), every kind
    // of the meeting table listed, 0 when never met.
    const std::map<std::string, int>& meetings() const { return met_; }

    bool usesPower = true;  // false: never presses the power button

private:
    void tap(Vec2 screen);
    void draw(GameObject& ball);
    // True when it pressed the power button this frame.
    bool usePower(GameObject& ball);
    Canon* cannonHolding() const;
    void playCannon(Canon& canon);
    void noticeMeetings();
    void steerRocket(const Fusee& rocket, const GameObject& ball);
    void playShip(const GameObject& ball);
    void fingerAt(Vec2 screen);  // presses there, or moves the finger already down
    void liftFinger();
    // Presses where the ball will land; the line runs through target when there is one.
    void startStroke(Vec2 ballPos, Vec2 velocity, std::optional<Vec2> target);
    Vec2 toScreen(Vec2 world) const;
    std::optional<Vec2> pickupAhead(Vec2 from, Vec2 velocity, bool inkLow) const;
    // The ball's flight from p at v: where it is after `seconds` (v becomes its velocity then),
    // and the height it passes x at.
    Vec2 flight(Vec2 p, Vec2& v, float seconds) const;
    std::optional<float> flightHeightAt(Vec2 p, Vec2 v, float x) const;
    std::optional<Vec2> rideBelowFlight(Vec2 ballPos, Vec2 velocity) const;
    bool startDeflect(Vec2 ballPos, Vec2 velocity, Vec2 ride);
    static float steepestUp(Vec2 velocity);
    // Below the ball, or below a ridden motorbike's wheels: `reach` under the centre.
    static Vec2 strokeStart(Vec2 ballPos, Vec2 velocity, float reach);
    Vec2 keepOffUi(Vec2 screen) const;
    // Where a stroke under the ball starts, on the open part of the screen.
    Vec2 landingPoint(Vec2 ballPos, Vec2 velocity) const;
    float strokeStep(Vec2 velocity) const;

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
    std::map<std::string, int> met_;
    std::set<std::pair<int, const GameObject*>> meeting_;  // (table row, object) met last frame
    const Fusee* rocket_ = nullptr;  // the ride under way, seen this frame
    const Moto* bike_ = nullptr;
    const Vaisseau* ship_ = nullptr;
    bool riding_ = false;  // the finger is down for a ride (steering, swiping), not a stroke
    int swipeSide_ = 1;    // the blade moves to and fro across what it cuts
};
