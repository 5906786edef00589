#pragma once
// What the world looks like: sprites drawn from procedural shapes, polylines, trails and
// particles. Everything is drawn in world units through the main camera, sorted by
// sortingOrder (then creation order). No image files: shapes and colours come from content.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

#include <deque>
#include <string>
#include <vector>

// The look of a line, a trail or a particle: a colour and a scrolling offset.
struct Material {
    std::string name;      // for readers and logs
    Color color;
    Vec2 textureOffset;    // scrolls a pattern along the stroke (0..1 repeats)

    static void describe(Describe<Material>& d) {
        d.field("name", &Material::name).field("color", &Material::color).field("textureOffset", &Material::textureOffset);
    }
    bool operator==(const Material&) const = default;
};

// A filled shape: "circle", "ring", "roundedBox", "box", "star", "cloud", "triangle",
// "capsule", "diamond".
class SpriteRenderer final : public Component {
public:
    std::string shape = "circle";
    Vec2 size{1, 1};      // world units before the object's scale
    Color color;
    float param = 0;      // the shape's own parameter (ring thickness, star points, ...)
    int sortingOrder = 0;
    Vec2 offset;          // world units, in the object's frame
    // Turns per second about its upright axis, as a spinning coin shows them (narrowing to its
    // edge and widening again). Drawn from game time, so it stands still on a frozen world and
    // costs the frame nothing but the drawing: pickups by the hundred can spin.
    float spin = 0;

    static void describe(Describe<SpriteRenderer>& d);

    // The share of its width a spinning sprite shows at that game time. Sprites further right
    // are later in their turn (a full turn every kSpinWave world units), so a row of coins
    // spins as a wave rather than in step; it never narrows below a coin's edge.
    static float spinShare(float turnsPerSecond, double seconds, float worldX);
    static constexpr float kSpinWave = 900;
    static constexpr float kSpinEdge = 0.12f;
};

// A quad showing a pattern made in code (Patterns.h: "clouds", "stars", "stripes", "checker",
// "dashes", "snow") that repeats over it; scrolling adds to its material's textureOffset, in
// repeats of the pattern. Without a pattern it is a plain box of the material's colour.
class QuadRenderer final : public Component {
public:
    Vec2 size{100, 100};   // world units before the object's scale
    Material material;     // the colour tints the pattern
    std::string pattern;
    Vec2 tile;             // world units per repeat; 0 on an axis: the pattern spans the quad once
    // Covers the main camera's whole view, wherever the object is, and `tile` counts in view
    // heights: a sky keeps its look at every zoom.
    bool fillView = false;
    int sortingOrder = 0;

    static void describe(Describe<QuadRenderer>& d);
};

// A thick polyline through points given in world units.
class LineRenderer final : public Component {
public:
    float width = 10;  // world units
    Material material;
    int sortingOrder = 0;

    static void describe(Describe<LineRenderer>& d);
    int positionCount() const { return static_cast<int>(points_.size()); }
    void setPositionCount(int n) { points_.resize(n > 0 ? static_cast<std::size_t>(n) : 0); }
    void setPosition(int i, Vec3 p) { points_.at(static_cast<std::size_t>(i)) = p; }
    Vec3 position(int i) const { return points_.at(static_cast<std::size_t>(i)); }
    const std::vector<Vec3>& positions() const { return points_; }

private:
    std::vector<Vec3> points_;
};

// A fading ribbon behind a moving object.
class TrailRenderer final : public Component {
public:
    float time = 0.4f;  // seconds a point stays
    float width = 20;   // world units at the head, tapering to 0
    Material material;
    bool emitting = true;
    float minVertexDistance = 2;  // world units the head moves before a new point is added
    int sortingOrder = -1;

    static void describe(Describe<TrailRenderer>& d);
    void Clear() { points_.clear(); }
    void Update() override;
    struct Point {
        Vec2 position;
        float age;
    };
    const std::deque<Point>& points() const { return points_; }

private:
    std::deque<Point> points_;
};

// Simple particles: born at the object, flying out, fading and spinning.
class ParticleSystem final : public Component {
public:
    float emissionRate = 20;         // particles per second
    int burst = 0;                   // particles emitted at once when it starts
    float lifetime = 1;              // seconds
    float speed = 100;               // world units per second
    float spread = 360;              // degrees of the emission cone, centred on the object's up
    float startSize = 10;            // world units
    float endSize = 0;
    Color startColor;
    Color endColor{1, 1, 1, 0};
    float startRotation = 0;         // degrees
    float rotationOverLifetime = 0;  // degrees per second
    std::string shape = "circle";
    bool loop = true;
    float duration = 1;              // seconds of emission when not looping
    bool destroyWhenDone = false;    // a one-shot effect removes its object once its last particle fades
    bool simulateManually = false;   // advanced only through Simulate, not by the frame
    // Counts real time instead of game time: an effect that bursts on a frozen world (time
    // scale 0) still plays out.
    bool unscaledTime = false;
    int maxParticles = 1000;         // alive at once; emissions past it are skipped
    int sortingOrder = 5;

    static void describe(Describe<ParticleSystem>& d);
    void OnEnable() override;
    void Update() override;
    // Advances the simulation by this many seconds at once.
    void Simulate(float seconds);
    // Back to time 0: no particles, the burst due again.
    void Restart();

    struct Particle {
        Vec2 position, velocity;
        float age, life, rotation;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    void step(float dt);
    void emit();
    std::vector<Particle> particles_;
    float emitDebt_ = 0;
    float playing_ = 0;
    bool burstDue_ = true;  // the burst waits for the first step, after the fields are set
};
