#include "run/AutoplayBot.h"

#include "meta/GameOver.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "run/BallScript.h"
#include "run/InkTank.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr float kBallRadius = 24;
constexpr float kLineLife = 9.5f;  // lines vanish after 10 s of game time
constexpr int kStrokeFrames = 20;
constexpr float kCatchHeight = 2600;  // below this a falling ball gets a slope under it

// The screen centre of a UI element, for pressing its button.
Vec2 screenCentre(GameObject& o) {
    auto* rect = o.getComponent<UiRect>();
    return rect->rect().center() * rect->canvas()->scale();
}

}  // namespace

// The nearest ink refill ahead of a point that a line from it could reach.
std::optional<Vec2> AutoplayBot::inkAhead(Vec2 from) const {
    std::optional<Vec2> best;
    for (const auto& o : engine_.objects()) {
        if (!o->activeInHierarchy() || o->tag() != "Activable" || !(o->getComponent("Ink") || o->getComponent("InkFull")))
            continue;
        const Vec2 at = o->transform().position().xy();
        const float dx = at.x - from.x;
        if (dx < 300 || dx > 2500 || std::fabs(at.y - from.y) > 0.8f * dx) continue;
        if (!best || dx < best->x - from.x) best = at;
    }
    return best;
}

Vec2 AutoplayBot::toScreen(Vec2 world) const { return Camera::main(engine_)->worldToScreen(world); }

// Presses on the gauges or buttons would start no line; keep strokes in the open middle.
Vec2 AutoplayBot::keepOffUi(Vec2 s) const {
    const float w = static_cast<float>(engine_.screen.width), h = static_cast<float>(engine_.screen.height);
    return {std::clamp(s.x, 0.02f * w, 0.8f * w), std::clamp(s.y, 0.05f * h, 0.8f * h)};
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
    if (engine_.time.timeScale == 1) draw(*ball);
}

void AutoplayBot::startStroke(Vec2 p, Vec2 v) {
    // Aim a little ahead of the ball and under it, so it lands on the line's start.
    const float lead = 0.1f;
    strokePoint_ = {p.x + v.x * lead, p.y + std::min(v.y, 0.0f) * lead - kBallRadius - 12};
    // Low and fast: a short ramp throws the ball up. Slow or high: a slope trades height for
    // speed, gentler near the ground.
    const bool ramp = p.y < 1500 && v.x > 900;
    strokeSlope_ = ramp ? 0.3f : (p.y > 7000 ? -0.7f : (p.y < 1500 ? -0.12f : -0.3f));
    strokeLength_ = ramp ? 14 : kStrokeFrames;
    // Ink ahead: slope the line so the ball rolls through it, as a player would.
    if (auto ink = inkAhead(strokePoint_)) strokeSlope_ = std::clamp((ink->y - strokePoint_.y) / (ink->x - strokePoint_.x), -0.8f, 0.3f);
    strokeFrames_ = 0;
    const Vec2 screen = toScreen(strokePoint_);
    const Vec2 kept = keepOffUi(screen);
    if (kept.x != screen.x || kept.y != screen.y) strokePoint_ = Camera::main(engine_)->screenToWorld({kept.x, kept.y, 0}).xy();
    engine_.input.press(0, kept);
    held_ = true;
}

void AutoplayBot::draw(GameObject& ball) {
    Input& in = engine_.input;
    const Vec2 p = ball.transform().position().xy();
    const Vec2 v = ball.getComponent<Rigidbody2D>()->velocity;
    const double now = engine_.time.time;
    auto* ink = engine_.findWithTag("InkTank");
    const bool inkLeft = ink && ink->activeInHierarchy() && !ink->getComponent<InkTank>()->IsEmpty();

    if (held_) {
        // One point a frame and ink is spent per frame: a quick swipe makes a long line cheaply.
        const float step = std::max(60.0f, std::fabs(v.x) * engine_.time.unscaledDeltaTime * 2.5f);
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
    const bool flying = p.y > kCatchHeight && !stalled;
    if (!supported && !flying && inkLeft) startStroke(p, v);
}
