/*
 * Holds the shared steps pickups call from their own Update, OnTriggerEnter and TriggerEffect.
 * Leaving means deactivating the object, not destroying it, and the tests are split from the
 * actions so that callers can use them alone.
 */
#include "pickups/ActivableRules.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"

#include <algorithm>

bool passedBy(const Component& self) {
    // Viewport x runs from 0 to 1 across the screen: with a view 1000 wide starting at 5000, the
    // limit is 3000.
    return self.transform().position().x < Camera::main(self.engine())->viewportToWorld({-2, 0, 0}).x;
}

bool leftBehind(const Component& self) {
    const Camera& camera = *Camera::main(self.engine());
    const float y = self.transform().position().y;
    const bool above = y > camera.viewportToWorld({0, 1, 0}).y + kLeftAbove;
    const bool below = y < camera.viewportToWorld({0, 0, 0}).y - kLeftBelow;
    return passedBy(self) || above || below;
}

void leaveWhenLeftBehind(Component& self) {
    if (leftBehind(self)) self.gameObject().setActive(false);
}

bool givesWayTo(const Collider& other, const std::vector<std::string>& exempt) {
    const GameObject& o = other.gameObject();
    if (o.tag() != "Activable") return false;
    // One exempt component on the other object is enough to stay; an empty list spares nothing.
    return std::none_of(exempt.begin(), exempt.end(), [&o](const std::string& c) { return o.getComponent(c) != nullptr; });
}

void leaveOnOverlap(Component& self, const Collider& other, const std::vector<std::string>& exempt) {
    if (givesWayTo(other, exempt)) self.gameObject().setActive(false);
}

void pullTowardsBall(Component& self, const GameObject& player, float speedFactor) {
    const auto* ball = player.getComponent<BallScript>();
    const Vec3 from = self.transform().position();
    const Vec2 target = player.transform().position().xy();
    const Vec2 gap = target - from.xy();
    const float d = gap.length();
    if (!(d < ball->aimantRange)) return;
    const float step = ball->speed * speedFactor * self.engine().time.deltaTime;
    // At speed 1000, factor 1 and 0.02 s the step is 20: a gap of 50 shrinks to 30, a gap of 15
    // ends on the ball. Testing d <= step first also avoids dividing by zero when both are 0.
    const Vec2 to = d <= step ? target : from.xy() + gap * (step / d);
    // Only x and y follow the ball; the pickup keeps its own depth.
    self.transform().setPosition(Vec3{to.x, to.y, from.z});
}

BallScript& theBall(const Engine& engine) { return engine.require<BallScript>("Player"); }

void playSound(const Engine& engine, const std::string& name) { engine.require<AudioManager>().Play(name); }

void cloneEffect(Component& self, const Template* effect) {
    if (effect) self.engine().instantiate(*effect, self.transform().position(), self.transform().rotation());
}
