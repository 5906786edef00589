#include "autoplay/AutoplayBot.h"

#include "hazards/Canon.h"
#include "hazards/Enn.h"
#include "hazards/Fusee.h"
#include "hazards/GrosEnn.h"
#include "hazards/Moto.h"
#include "hazards/Vaisseau.h"
#include "meta/GameOver.h"
#include "meta/Inventory.h"
#include "pickups/MultipleBoost.h"
#include "pickups/Portail.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "powers/JahwisJoy.h"
#include "run/BallScript.h"
#include "run/EnergyTank.h"
#include "run/InkTank.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr float kBallRadius = 24;
constexpr float kLineLife = 9.5f;  // lines vanish after 10 s of game time
constexpr int kStrokeFrames = 20;
constexpr float kCatchHeight = 2600;  // below this a falling ball gets a slope under it
// A fast fall is caught this many seconds above the ground, higher up than kCatchHeight: the
// line then has the time and the room to turn the fall into forward speed.
constexpr float kCatchSeconds = 1.5f;
// A ball slower than this high up (the drop at a run's start, the top of a climb) gets a line at
// once: rolling down it turns the height into speed, where the fall, caught lower down, would
// meet its line with most of its speed across it and lose it.
constexpr float kDropSpeed = 600;

// What the bot counts as meeting each kind, for the benchmark: a row names the kind and when an
// active object tagged "Activable" counts as met. An object counts once each time it starts
// being met. A new kind is one more row.
struct Encounter {
    const char* kind;
    bool (*met)(const GameObject& object);
};
template <class V> bool ridden(const GameObject& o) {
    const auto* v = o.getComponent<V>();
    return v && v->isTouched;
}
const Encounter kEncounters[] = {
    {"Fusee", ridden<Fusee>},
    {"Moto", ridden<Moto>},
    {"Vaisseau", ridden<Vaisseau>},
    {"Canon", [](const GameObject& o) {
         const auto* c = o.getComponent<Canon>();
         return c && c->barre && c->barre->activeSelf();
     }},
    // A small creature that fired at the ball; a big one that pinned itself in the view.
    {"Enn", [](const GameObject& o) {
         const auto* e = o.getComponent<Enn>();
         return e && e->isCreated;
     }},
    {"GrosEnn", [](const GameObject& o) {
         const auto* g = o.getComponent<GrosEnn>();
         return g && g->isPinned;
     }},
    // A throw, seen once: the ball lands 10000 away, so the portal is left within the second.
    {"Portail", [](const GameObject& o) {
         const auto* p = o.getComponent<Portail>();
         return p && p->lastJump >= 0 && o.engine().time.time - p->lastJump < 1;
     }},
    {"MultipleBoost", [](const GameObject& o) {
         const auto* m = o.getComponent<MultipleBoost>();
         return m && m->opened();
     }},
};

// A ride's pointer: the rocket climbs while the finger is in the upper half of the screen.
constexpr float kRocketLow = 2500, kRocketHigh = 9000;  // the band it keeps the rocket in
constexpr float kShipReach = 900;  // world units around the ship it swipes at threats within
constexpr float kSwipe = 16;       // world units the blade moves to either side of a threat

// How steep a line to a ride may be: a ride is worth a steep drop, or a climb for a ball whose
// forward speed carries it up the few hundred units a ride on screen can be above it.
constexpr float kRideLowest = -1.2f, kRideHighest = 0.7f, kClimbingSpeed = 900;
// A ride below the ball's flight, where no line under it can take it, gets a slanted line in
// front of the ball instead: the ball glances off its underside and falls on towards the ride.
constexpr float kWorldGravity = 50;     // the project's, times the ball's gravity scale
constexpr float kDeflectAhead = 0.12f;  // seconds of flight before the ball meets the line
constexpr float kDeflectMiss = 60;      // how near the ride the glance must pass

// The screen centre of a UI element, for pressing its button.
Vec2 screenCentre(GameObject& o) {
    auto* rect = o.getComponent<UiRect>();
    return rect->rect().center() * rect->canvas()->scale();
}

}  // namespace

// The pickup on screen ahead of a point that a line from it with a slope in [lowest, highest]
// runs through, and that helps the run most: the boosts give the height and speed that
// drawing cannot (portals and piano notes too, on the whole), ink refills matter once the
// gauge runs low; nearer is better. A ride is worth more than any of them, and worth a steeper
// line: down to kRideLowest, and up to kRideHighest for a ball fast enough to climb.
// Where a ball at p going at v is after `seconds` of flight (gravity and drag of the ball's body).
Vec2 AutoplayBot::flight(Vec2 p, Vec2& v, float seconds) const {
    const auto* rb = engine_.findWithTag("Player")->getComponent<Rigidbody2D>();
    const float g = kWorldGravity * rb->gravityScale, dt = 1.0f / 50;
    for (float t = 0; t < seconds; t += dt) {
        v = v * (1 / (1 + dt * rb->linearDrag)) + Vec2{0, -g * dt};
        p += v * dt;
    }
    return p;
}

// A ride on screen ahead that the ball's flight passes well above: no line under the ball
// reaches it.
std::optional<Vec2> AutoplayBot::rideBelowFlight(Vec2 p, Vec2 v) const {
    std::optional<Vec2> best;
    const float w = static_cast<float>(engine_.screen.width);
    for (const auto& o : engine_.objects()) {
        if (!o->activeInHierarchy() || o->tag() != "Activable") continue;
        if (!o->getComponent<Fusee>() && !o->getComponent<Vaisseau>() && !o->getComponent<Moto>()) continue;
        const Vec2 at = o->transform().position().xy();
        if (at.x - p.x < 300 || (best && at.x > best->x)) continue;
        const Vec2 screen = toScreen(at);
        if (screen.x < 0 || screen.x > w || keepOffUi(screen).y != screen.y) continue;
        const auto over = flightHeightAt(p, v, at.x);
        if (over && *over > at.y + kDeflectMiss) best = at;
    }
    return best;
}

// The slanted line in front of the ball that sends it to the ride: through the point of its
// flight kDeflectAhead from now, as steep as makes the glance (the ball keeps the part of its
// velocity along the line) fall through the ride. False when no slope does.
bool AutoplayBot::startDeflect(Vec2 p, Vec2 v, Vec2 ride) {
    Vec2 vh = v;
    const Vec2 hit = flight(p, vh, kDeflectAhead);
    float bestSlope = 0, bestMiss = kDeflectMiss;
    for (float slope = vh.y / vh.x - 0.1f; slope > -4; slope -= 0.05f) {
        const float norm = std::sqrt(1 + slope * slope);
        const Vec2 along{1 / norm, slope / norm};
        const float u = vh.x * along.x + vh.y * along.y;
        if (u < 200) break;
        const auto y = flightHeightAt(hit, along * u, ride.x);
        if (y && std::fabs(*y - ride.y) < bestMiss) bestMiss = std::fabs(*y - ride.y), bestSlope = slope;
    }
    if (bestSlope == 0) return false;
    const float step = strokeStep(v);
    const Vec2 start = hit - Vec2{step, step * bestSlope};
    const Vec2 screen = toScreen(start);
    if (keepOffUi(screen) != screen) return false;
    strokePoint_ = start;
    strokeSlope_ = bestSlope;
    strokeLength_ = 1 + static_cast<int>((step + 300) / step);
    strokeFrames_ = 0;
    aimedAt_ = ride;
    engine_.input.press(0, screen);
    held_ = true;
    return true;
}

// The height the ball's flight passes x at, or nothing when it turns back first.
std::optional<float> AutoplayBot::flightHeightAt(Vec2 p, Vec2 v, float x) const {
    if (v.x <= 0) return std::nullopt;
    const auto* rb = engine_.findWithTag("Player")->getComponent<Rigidbody2D>();
    const float g = kWorldGravity * rb->gravityScale, dt = 1.0f / 100;
    for (int i = 0; i < 600 && p.x < x; ++i) {
        v = v * (1 / (1 + dt * rb->linearDrag)) + Vec2{0, -g * dt};
        p += v * dt;
    }
    return p.x >= x ? std::optional<float>(p.y) : std::nullopt;
}

std::optional<Vec2> AutoplayBot::pickupAhead(Vec2 from, Vec2 velocity, bool inkLow) const {
    struct Wanted {
        const char* kind;
        bool ink;
        bool ride = false;
    };
    static constexpr Wanted kWanted[] = {{"Boost", false},    {"BoostOr", false}, {"Accelerateur", false},
                                         {"Ink", true},       {"InkFull", true},  {"Fusee", false, true},
                                         {"Vaisseau", false, true}, {"Moto", false, true},  {"Portail", false},
                                         {"MultipleBoost", false}, {"MultipleBoostChildren", false}};
    const float lowest = -0.8f, highest = steepestUp(velocity);
    const float rideLowest = kRideLowest, rideHighest = velocity.x > kClimbingSpeed ? kRideHighest : highest;
    std::optional<Vec2> best;
    float bestCost = 0;
    for (const auto& o : engine_.objects()) {
        if (!o->activeInHierarchy() || o->tag() != "Activable") continue;
        const auto* wanted = std::find_if(std::begin(kWanted), std::end(kWanted), [&](const Wanted& w) { return o->getComponent(w.kind); });
        if (wanted == std::end(kWanted)) continue;
        if (const auto* m = o->getComponent<MultipleBoost>(); m && m->opened()) continue;  // only its notes are left
        const Vec2 at = o->transform().position().xy();
        const float dx = at.x - from.x;
        if (dx < 150) continue;
        const float slope = (at.y - from.y) / dx;
        if (slope < (wanted->ride ? rideLowest : lowest) || slope > (wanted->ride ? rideHighest : highest)) continue;
        // A player aims at what is on screen, out from under the gauges (the line itself
        // starts in the open part).
        const Vec2 screen = toScreen(at);
        const float w = static_cast<float>(engine_.screen.width);
        if (screen.x < 0 || screen.x > w || keepOffUi(screen).y != screen.y) continue;
        const float cost = wanted->ride ? 0.3f * dx : wanted->ink == inkLow ? dx : 3 * dx;
        if (!best || cost < bestCost) best = at, bestCost = cost;
    }
    return best;
}

Vec2 AutoplayBot::toScreen(Vec2 world) const { return Camera::main(engine_)->worldToScreen(world); }

// Presses on the gauges or buttons would start no line; keep strokes in the open middle.
Vec2 AutoplayBot::keepOffUi(Vec2 s) const {
    const float w = static_cast<float>(engine_.screen.width), h = static_cast<float>(engine_.screen.height);
    return {std::clamp(s.x, 0.02f * w, 0.8f * w), std::clamp(s.y, 0.05f * h, 0.8f * h)};
}

AutoplayBot::AutoplayBot(Engine& engine) : engine_(engine) {
    for (const Encounter& e : kEncounters) met_[e.kind] = 0;
}

void AutoplayBot::tap(Vec2 screen) {
    engine_.input.press(0, screen);
    tapping_ = true;
}

void AutoplayBot::act() {
    Input& in = engine_.input;
    if (tapping_) {
        in.releaseAt(0);
        tapping_ = false;
        return;
    }
    GameObject* ball = engine_.findWithTag("Player");
    if (!ball) return;
    auto* script = ball->getComponent<BallScript>();

    GameObject* overObject = engine_.findWithTag("GameOver");
    auto* over = overObject ? overObject->getComponent<GameOver>() : nullptr;
    if (over && over->content && over->content->activeInHierarchy()) {
        if (held_) in.releaseAt(0), held_ = false;
        if (GameObject* again = engine_.find("Canvas/GameOverPanel/Again")) tap(screenCentre(*again));
        wasPlaying_ = false;
        return;
    }
    if (!script->play) {
        tap({engine_.screen.width * 0.4f, engine_.screen.height * 0.3f});
        return;
    }
    if (!wasPlaying_) {
        ++runs_;
        wasPlaying_ = true;
        supportedUntilX_ = -1e9f;
    }
    if (engine_.time.timeScale != 1) return;
    noticeMeetings();
    // The rocket and the ship take the finger for the ride; the motorbike rides on strokes.
    if (rocket_ && script->isInvisible) return steerRocket(*rocket_, *ball);
    if (ship_ && script->isInvisible) return playShip(*ball);
    if (riding_) return liftFinger();
    if (Canon* canon = cannonHolding()) return playCannon(*canon);
    if (!held_ && usesPower && usePower(*ball)) return;
    draw(*ball);
}

// When each power helps a run, as a decent player would fire it. Low is where a fall ends the
// run soon; slow is where drawing alone no longer brings speed back.
bool AutoplayBot::usePower(GameObject& ball) {
    auto* script = ball.getComponent<BallScript>();
    const BallItem* item = Inventory::equippedBall(engine_);
    GameObject* button = engine_.find("Canvas/PowerButton");
    if (!item || !script->energyTank || !button || !button->activeInHierarchy()) return false;
    const std::string& power = item->powerScriptName;
    const Vec2 p = ball.transform().position().xy();
    const Vec2 v = script->rb->velocity;
    const double now = engine_.time.time;

    // The invisibility power jumps on every tap while it lasts: keep the ball up with them.
    if (auto* joy = dynamic_cast<JahwisJoy*>(script->powerComponent()); joy && joy->power) {
        if (p.y < 3000 && v.y < 0 && now - lastJump_ > 0.25) {
            tap(toScreen(p + Vec2{0, 400}));
            lastJump_ = now;
            return true;
        }
        return false;
    }
    const bool full = script->energyTank->IsFull();
    const bool low = p.y < 2500, falling = v.y < 0, slow = script->speed < 1000;
    bool fire = false;
    if (power == "MobyDick") fire = script->energyTank->fill() > 0.34f && p.y < 1800 && falling;
    else if (!full) fire = false;
    else if (power == "LightStorm") fire = low && slow;
    else if (power == "Zei" || power == "Bambata") fire = p.y < 2000 && falling;
    else if (power == "Kushage") fire = p.y > 1200 && p.y < 6000;  // the dash keeps its height
    else if (power == "Babushka") fire = p.y > 500 && p.y < 3000 && falling;
    else if (power == "JahwisJoy") fire = p.y < 2000 && falling;
    else if (power == "Romulan") fire = script->speed > 300;
    if (!fire) return false;
    tap(screenCentre(*button));
    ++powerPresses_;
    return true;
}

// The cannon holding the ball: its gauge is up.
Canon* AutoplayBot::cannonHolding() const {
    for (const auto& o : engine_.objects()) {
        if (!o->activeInHierarchy() || o->tag() != "Activable") continue;
        auto* canon = o->getComponent<Canon>();
        if (canon && canon->barre && canon->barre->activeSelf()) return canon;
    }
    return nullptr;
}

// Aim: hold the finger down, lift it when the barrel points forward and up. Power: tap when
// the handle is near the centre of the gauge, where the shot is strongest.
void AutoplayBot::playCannon(Canon& canon) {
    Input& in = engine_.input;
    const Vec2 safe{engine_.screen.width * 0.4f, engine_.screen.height * 0.5f};
    if (canon.rotationAnimator->enabled()) {
        const float angle = canon.rotationAnimator->transform().rotation();
        if (!held_) {
            in.press(0, safe);
            held_ = true;
        } else if (angle > 35 && angle < 55) {
            in.releaseAt(0);
            held_ = false;
        }
        return;
    }
    if (held_) {
        in.releaseAt(0);
        held_ = false;
        return;
    }
    // The handle's place now is the one the cannon reads in the next frame.
    if (std::fabs(canon.handler->transform().localPosition.x) <= 0.15f) {
        tap(safe);
        ++cannonShots_;
    }
}

void AutoplayBot::startStroke(Vec2 p, Vec2 v, std::optional<Vec2> target) {
    strokePoint_ = landingPoint(p, v);
    // Low and fast: a short ramp throws the ball up. Slow or high: a slope trades height for
    // speed, gentler near the ground.
    const bool ramp = p.y < 1500 && v.x > 900;
    strokeSlope_ = ramp ? 0.3f : (p.y > 7000 ? -0.7f : (p.y < 1500 ? -0.12f : -0.3f));
    // A steep fall keeps its speed on a steep line; a gentle one would stop it dead.
    if (v.y < -1000 && !ramp) strokeSlope_ = std::min(strokeSlope_, -0.6f);
    strokeLength_ = ramp ? 14 : kStrokeFrames;
    // A pickup ahead: slope the line so the ball rolls through it, as a player would.
    if (target) {
        strokeSlope_ = (target->y - strokePoint_.y) / (target->x - strokePoint_.x);
        aimedAt_ = *target;
    }
    strokeFrames_ = 0;
    engine_.input.press(0, toScreen(strokePoint_));
    held_ = true;
}

// How far the finger moves each frame of a stroke: a quick swipe that keeps ahead of the ball.
float AutoplayBot::strokeStep(Vec2 v) const {
    return std::max(60.0f, std::fabs(v.x) * engine_.time.unscaledDeltaTime * 2.5f);
}

// Where a stroke starts: under the ball a little ahead, in the open part of the screen. A ball
// falling faster than the screen shows gets the line across its path where the open part ends:
// at the x it will fall through there, half a step behind it when it gets there within a few
// frames, so that the line's first segment (made a frame after the press) lies under it in time.
Vec2 AutoplayBot::landingPoint(Vec2 p, Vec2 v) const {
    const float reach = bike_ ? bike_->reachBelow() : kBallRadius;
    const Vec2 ahead = strokeStart(p, v, reach);
    const Vec2 screen = toScreen(ahead);
    const Vec2 kept = keepOffUi(screen);
    if (kept == screen) return ahead;
    const Camera& camera = *Camera::main(engine_);
    Vec2 at = camera.screenToWorld({kept.x, kept.y, 0}).xy();
    if (kept.y > screen.y && v.y < 0) {
        const float seconds = std::max(0.0f, (p.y - reach - 12 - at.y) / -v.y);
        at.x = p.x + v.x * seconds;
        if (seconds < 0.1f) at.x -= strokeStep(v) * 0.5f;
        at = camera.screenToWorld({keepOffUi(toScreen(at)).x, kept.y, 0}).xy();
    }
    return at;
}

void AutoplayBot::draw(GameObject& ball) {
    Input& in = engine_.input;
    const Vec2 p = ball.transform().position().xy();
    const Vec2 v = ball.getComponent<Rigidbody2D>()->velocity;
    const double now = engine_.time.time;
    auto* inkObject = engine_.findWithTag("InkTank");
    auto* ink = inkObject && inkObject->activeInHierarchy() ? inkObject->getComponent<InkTank>() : nullptr;
    const bool inkLeft = ink && !ink->IsEmpty();

    if (held_) {
        // One point a frame and ink is spent per frame: a quick swipe makes a long line cheaply.
        const float step = strokeStep(v);
        strokePoint_ += Vec2{step, step * strokeSlope_};
        ++strokeFrames_;
        supportedUntilX_ = strokePoint_.x;
        supportedUntilTime_ = now + kLineLife;
        const Vec2 screen = toScreen(strokePoint_);
        if (strokeFrames_ >= strokeLength_ || !inkLeft || keepOffUi(screen).x != screen.x) {
            in.releaseAt(0);
            held_ = false;
        } else {
            in.move(0, screen);
        }
        return;
    }
    // A ball that stalls or rolls back needs a new slope too.
    const bool stalled = v.x < 150;
    const bool supported = p.x + v.x * 0.25f < supportedUntilX_ && now < supportedUntilTime_ && !stalled;
    // High up, a moving ball flies on its own: ink is saved for catching it lower down.
    const bool dropping = std::fabs(v.x) + std::fabs(v.y) < kDropSpeed;
    const bool flying = p.y > std::max(kCatchHeight, -v.y * kCatchSeconds) && !stalled && !dropping;
    if (!inkLeft) return;
    if (const auto ride = rideBelowFlight(p, v); ride && ride != aimedAt_ && startDeflect(p, v, *ride)) return;
    const auto target = pickupAhead(landingPoint(p, v), v, ink->fill() < 0.5f);
    // A new pickup in reach is worth a new line even under a ball that needs none.
    if ((!supported && !flying) || (target && target != aimedAt_)) startStroke(p, v, target);
}

// The steepest line that keeps the ball going: only a fast ball climbs, a slow one would roll
// back, and a steep fall keeps its speed only on a steep line.
float AutoplayBot::steepestUp(Vec2 velocity) {
    if (velocity.y < -1000) return -0.5f;
    return velocity.x > 900 ? 0.3f : 0.0f;
}

// A little ahead of the ball and under it, so that it lands on the line's start.
Vec2 AutoplayBot::strokeStart(Vec2 p, Vec2 v, float reach) {
    const float lead = 0.1f;
    return {p.x + v.x * lead, p.y + std::min(v.y, 0.0f) * lead - reach - 12};
}

void AutoplayBot::noticeMeetings() {
    rocket_ = nullptr, bike_ = nullptr, ship_ = nullptr;
    std::set<std::pair<int, const GameObject*>> now;
    for (const auto& o : engine_.objects()) {
        if (o->tag() != "Activable" || !o->activeInHierarchy()) continue;
        for (int row = 0; row < static_cast<int>(std::size(kEncounters)); ++row) {
            if (!kEncounters[row].met(*o)) continue;
            now.emplace(row, o.get());
            if (!meeting_.count({row, o.get()})) ++met_[kEncounters[row].kind];
        }
        if (!rocket_ && ridden<Fusee>(*o)) rocket_ = o->getComponent<Fusee>();
        if (!bike_ && ridden<Moto>(*o)) bike_ = o->getComponent<Moto>();
        if (!ship_ && ridden<Vaisseau>(*o)) ship_ = o->getComponent<Vaisseau>();
    }
    meeting_ = std::move(now);
}

void AutoplayBot::fingerAt(Vec2 screen) {
    if (held_) engine_.input.move(0, screen);
    else engine_.input.press(0, screen);
    held_ = true;
    riding_ = true;
}

// After a ride the finger comes up before anything else, so no stroke starts from it.
void AutoplayBot::liftFinger() {
    if (held_) engine_.input.releaseAt(0);
    held_ = false;
    riding_ = false;
}

// Up when low, down when high, else back to level flight; the finger lifts once level.
void AutoplayBot::steerRocket(const Fusee& rocket, const GameObject& ball) {
    const float y = ball.transform().position().y;
    int want = 0;  // +1 up, -1 down
    if (y < kRocketLow) want = rocket.direction < 25 ? 1 : 0;
    else if (y > kRocketHigh) want = rocket.direction > -25 ? -1 : 0;
    else if (rocket.direction > 2) want = -1;
    else if (rocket.direction < -2) want = 1;
    if (want == 0) return liftFinger();
    const float w = static_cast<float>(engine_.screen.width), h = static_cast<float>(engine_.screen.height);
    fingerAt({0.4f * w, want > 0 ? 0.72f * h : 0.25f * h});
}

// The nearest projectile or creature within reach of the ship gets a swipe: the finger goes
// down beside it (the first frame of a swipe never cuts) and then sweeps to and fro across it,
// fast enough to cut.
void AutoplayBot::playShip(const GameObject& ball) {
    const Vec2 p = ball.transform().position().xy();
    const GameObject* threat = nullptr;
    float nearest = kShipReach;
    for (const auto& o : engine_.objects()) {
        if (!o->activeInHierarchy()) continue;
        if (o->tag() != "Projectile" && !(o->tag() == "Activable" && (o->getComponent("Enn") || o->getComponent("GrosEnn"))))
            continue;
        const float d = (o->transform().position().xy() - p).length();
        if (d < nearest) nearest = d, threat = o.get();
    }
    if (!threat) return liftFinger();
    swipeSide_ = -swipeSide_;
    const Vec2 at = threat->transform().position().xy() + Vec2{kSwipe, kSwipe} * static_cast<float>(swipeSide_);
    const Vec2 screen = toScreen(at);
    if (keepOffUi(screen) != screen) return liftFinger();  // under the gauges or buttons: no swipe
    fingerAt(screen);
}
