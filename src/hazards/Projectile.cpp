/*
 * Each frame the shot steps straight toward the way point and turns to match its path; a contact
 * is then sorted by the other object's tag. Whatever stops the shot, be it a line, the blade, the
 * ball or falling far behind the view, goes through leave(), which deactivates it and also
 * destroys it when destroyOnLeave is set.
 */
#include "hazards/Projectile.h"

#include "meta/Achievements.h"
#include "pickups/ActivableRules.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "run/BallScript.h"
#include "run/GameManager.h"

#include <cmath>
#include <stdexcept>

void Projectile::describe(Describe<Projectile>& d) {
    d.field("speed", &Projectile::speed)
        .field("particle", &Projectile::particle)
        .field("destroyOnLeave", &Projectile::destroyOnLeave);
}

void Projectile::Start() {
    wayPoint = engine().find("wayPoint");
    if (!wayPoint) throw MissingObject("a projectile needs the object named \"wayPoint\" to home on");
    gm = &engine().require<GameManager>("GameManager");
    player = &engine().requireObject("Player");
    achievement = &engine().require<Achievements>("Achievements").gameObject();
}

void Projectile::OnEnable() {
    if (auto* trail = getComponent<TrailRenderer>()) {
        // Points kept from the last flight would otherwise draw a streak to the new position.
        trail->Clear();
        trail->setEnabled(true);
    }
}

void Projectile::Update() {
    wayPointPos = wayPoint->transform().position();
    const Vec3 at = transform().position();
    const Vec2 gap = wayPointPos.xy() - at.xy();
    const float d = gap.length();
    // At speed 400 and level 5 the shot flies at 420 units a second, so a 0.02 s frame moves it
    // 8.4.
    const float step = engine().time.deltaTime * (speed + 4 * gm->lvl);
    // A target within one step is reached exactly, which prevents overshooting and keeps a zero
    // distance out of the division.
    const Vec2 to = d <= step ? wayPointPos.xy() : at.xy() + gap * (step / d);
    transform().setPosition(Vec3{to.x, to.y, at.z});
    // The local +x axis points back along the path, from the target to the shot.
    if (d > step) transform().setRotation(std::atan2(-gap.y, -gap.x) * 57.29578f);
    const Camera& camera = *Camera::main(engine());
    // Viewport x runs from 0 to 1 across the view, so -1 is one whole view width beyond the left
    // edge.
    if (to.x < camera.viewportToWorld({-1, 0, 0}).x) leave();
}

Vec2 Projectile::push(float ballSpeed, float lvl) {
    // At level 10 a ball at 1000 is pushed by -230 and one at 1001 by -780; the direction of
    // travel does not matter.
    return {std::fabs(ballSpeed) <= 1000 ? -(3 * lvl + 200) : -(8 * lvl + 700), 0};
}

void Projectile::OnTriggerEnter(Collider& other) {
    const std::string& tag = other.gameObject().tag();
    if (tag == "Line") {
        cloneEffect(*this, particle);
        playSound(engine(), "ProjColl");
        leave();
        ++achievement->getComponent<Achievements>()->countProjectile;
    } else if (tag == "Blade") {
        leave();
        playSound(engine(), "ProjColl");
        cloneEffect(*this, particle);
    } else if (tag == "Player") {
        cloneEffect(*this, particle);
        auto* ball = player->getComponent<BallScript>();
        // An invisible ball still uses up the shot; only the push is skipped.
        if (!ball->isInvisible) ball->rb->addImpulse(push(ball->speed, gm->lvl));
        playSound(engine(), "EnCol");
        leave();
    }
}

void Projectile::leave() {
    gameObject().setActive(false);
    if (auto* trail = getComponent<TrailRenderer>()) trail->setEnabled(false);
    if (destroyOnLeave) engine().destroy(gameObject());
}

GameObject& fireShot(Engine& engine, const Template& shot, Vec3 at) {
    GameObject& o = engine.instantiate(shot, at);
    if (auto* p = o.getComponent<Projectile>()) p->destroyOnLeave = true;
    return o;
}
