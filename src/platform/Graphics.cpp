/*
 * Registers the content fields of the drawing components and advances the two that change with
 * time, trails and particles; the drawing itself happens elsewhere. Each frame a trail ages its
 * points, drops the old ones from the front and may add the head at the back. A particle system
 * advances in steps, fed by the frame or by Simulate: existing particles move and age, dead ones
 * go, then the burst and the steady emission add new ones, which stay at the object with age 0
 * until the next step.
 */
#include "platform/Graphics.h"

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Shapes.h"

#include <algorithm>
#include <cmath>

namespace {

void checkShape(const std::string& name) { shapeKindFromName(name); }

}  // namespace

void SpriteRenderer::describe(Describe<SpriteRenderer>& d) {
    d.field("shape", &SpriteRenderer::shape, checkShape)
        .field("size", &SpriteRenderer::size)
        .field("color", &SpriteRenderer::color)
        .field("param", &SpriteRenderer::param)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("offset", &SpriteRenderer::offset)
        .field("spin", &SpriteRenderer::spin);
}

// The share is the absolute cosine of the turn's angle. At half a turn per second and 0.5 s, a
// sprite at x 0 is a quarter turn in, its cosine is about 0 and the result is the 0.12 edge; one
// at x 225 is a quarter turn later, at angle 0, and shows its full width.
float SpriteRenderer::spinShare(float turnsPerSecond, double seconds, float worldX) {
    if (turnsPerSecond == 0) return 1;
    // The whole turns are dropped in double, so hours of play keep the angle exact in float.
    const double turns = static_cast<double>(turnsPerSecond) * seconds - static_cast<double>(worldX) / kSpinWave;
    // Taking the floor keeps the part from 0 to 1 for negative turns too: -0.25 becomes 0.75.
    const auto part = static_cast<float>(turns - std::floor(turns));
    return std::max(kSpinEdge, std::abs(std::cos(part * 360 * kDegToRad)));
}

void LineRenderer::describe(Describe<LineRenderer>& d) {
    d.field("width", &LineRenderer::width)
        .field("material", &LineRenderer::material)
        .field("sortingOrder", &LineRenderer::sortingOrder)
        .field("positions", &LineRenderer::points_);
}

// ---- TrailRenderer ----

void TrailRenderer::describe(Describe<TrailRenderer>& d) {
    d.field("time", &TrailRenderer::time)
        .field("width", &TrailRenderer::width)
        .field("material", &TrailRenderer::material)
        .field("emitting", &TrailRenderer::emitting)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("sortingOrder", &TrailRenderer::sortingOrder);
}

void TrailRenderer::Update() {
    float dt = engine().time.deltaTime;
    // Ageing goes on while emission is off, so a stopped trail still fades out. Points are added
    // at the back, so the front is the oldest and trimming can stop at the first one young enough.
    for (Point& p : points_) p.age += dt;
    while (!points_.empty() && points_.front().age > time) points_.pop_front();
    if (!emitting) return;
    // The head follows the object where it is drawn, so the trail meets a gliding ball.
    Vec2 head = transform().position().xy() + drawOffset(gameObject());
    // An empty trail takes the head whatever the distance, so a resting object whose points have
    // all expired gets a new one.
    if (points_.empty() || distance(points_.back().position, head) >= minVertexDistance)
        points_.push_back({head, 0});
}

// ---- ParticleSystem ----

void QuadRenderer::describe(Describe<QuadRenderer>& d) {
    d.field("size", &QuadRenderer::size)
        .field("material", &QuadRenderer::material)
        .field("pattern", &QuadRenderer::pattern)
        .field("tile", &QuadRenderer::tile)
        .field("fillView", &QuadRenderer::fillView)
        .field("sortingOrder", &QuadRenderer::sortingOrder);
}

void ParticleSystem::describe(Describe<ParticleSystem>& d) {
    d.field("emissionRate", &ParticleSystem::emissionRate)
        .field("burst", &ParticleSystem::burst)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("spread", &ParticleSystem::spread)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("startRotation", &ParticleSystem::startRotation)
        .field("rotationOverLifetime", &ParticleSystem::rotationOverLifetime)
        .field("shape", &ParticleSystem::shape, checkShape)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("destroyWhenDone", &ParticleSystem::destroyWhenDone)
        .field("simulateManually", &ParticleSystem::simulateManually)
        .field("unscaledTime", &ParticleSystem::unscaledTime)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("sortingOrder", &ParticleSystem::sortingOrder);
}

void ParticleSystem::OnEnable() { Restart(); }

void ParticleSystem::Restart() {
    particles_.clear();
    playing_ = 0;
    emitDebt_ = 0;
    burstDue_ = true;
}

void ParticleSystem::Update() {
    if (!simulateManually) step(unscaledTime ? engine().time.unscaledDeltaTime : engine().time.deltaTime);
}

void ParticleSystem::Simulate(float seconds) {
    // Small steps, so a long simulation spreads its particles as frames would.
    constexpr float kStep = 1.0f / 60.0f;
    // 0.04 s runs as two steps of 1/60 s and one of about 0.0067 s; zero or negative seconds do
    // nothing.
    while (seconds > 0) {
        float dt = std::min(seconds, kStep);
        step(dt);
        seconds -= dt;
    }
}

void ParticleSystem::emit() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;  // a rate set by speed stays bounded
    // Looks only: how many particles a decoration sheds never changes the game's own draws.
    const float offset = engine().random.looksRange(-spread / 2, spread / 2);
    // Adding 90 makes rotation 0 point straight up: a spread of 90 then gives angles from 45 to
    // 135 degrees. Velocity and lifetime are fixed at birth, so later changes to the fields reach
    // only new particles.
    float angle = (transform().rotation() + 90 + offset) * kDegToRad;
    Vec2 velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
    particles_.push_back({transform().position().xy(), velocity, 0, lifetime, startRotation});
}

void ParticleSystem::step(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
        p.rotation += rotationOverLifetime * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    if (burstDue_) {
        burstDue_ = false;
        for (int i = 0; i < burst; ++i) emit();
    }
    if (loop || playing_ < duration) {
        // A rate below 0 (a script's formula on a negative input) emits nothing and owes nothing.
        emitDebt_ += std::max(emissionRate, 0.0f) * dt;
        // At 20 per second and steps of 1/60 s the debt grows by a third, so about every third
        // step emits one and the fraction carries over. The debt is paid even when emit refuses at
        // maxParticles, so no backlog bursts out once there is room.
        for (; emitDebt_ >= 1; emitDebt_ -= 1) emit();
    }
    playing_ += dt;
    if (destroyWhenDone && !loop && playing_ >= duration && particles_.empty() && !burstDue_)
        engine().destroy(gameObject());
}
