#include "pickups/Portail.h"

#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "run/BallScript.h"

void Portail::describe(Describe<Portail>& d) {
    d.field("portailEnd", &Portail::portailEnd).field("particle", &Portail::particle);
}

void Portail::Start() { player = &theBall(engine()); }

// Placed by the scene, a portal waits at its height for a ball that may climb or drop to it
// later; it leaves only once the ball has gone by.
void Portail::Update() {
    if (passedBy(*this)) gameObject().setActive(false);
}

void Portail::OnTriggerEnter(Collider& other) { leaveOnOverlap(*this, other, kMovementExempt); }

Vec3 Portail::destination(Vec3 p, int r) { return p + Vec3{r > 2 ? kJump : -kJump, 0, 0}; }

void Portail::TriggerEffect() {
    BallScript& ball = player ? *player : theBall(engine());
    const Vec3 to = destination(ball.transform().position(), engine().random.draw(0, 10));
    ball.transform().setPosition(to);
    lastJump = engine().time.time;
    // Its trail would streak across the whole jump.
    if (auto* trail = ball.getComponent<TrailRenderer>()) trail->Clear();
    if (portailEnd) engine().instantiate(*portailEnd, to);
    if (particle) engine().instantiate(*particle, to);
    playSound(engine(), "FullBar");
}
