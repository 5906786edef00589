#pragma once
// The engine's 2D physics: bodies carrying shapes, stepped at a fixed rate, reporting contact
// begins after each step. It knows nothing about scene objects; every body and shape carries an
// opaque `user` pointer that the engine sets and reads back from the contact events.
//
// Units: positions, offsets, sizes and radii in world units; velocities in units/s; gravity in
// units/s^2; impulses in kg*units/s; masses in kg; times in s; angles in degrees,
// counter-clockwise (y points up).
//
// Handles are small values. A handle whose body or shape was destroyed is stale: passing it to
// any function other than `contains` throws std::invalid_argument.

#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

enum class BodyType {
    staticBody,     // never moves except when teleported
    kinematicBody,  // moves at its set velocity, ignores gravity and pushes
    dynamicBody,    // moved by gravity, impulses and collisions
};

enum class CapsuleDirection {
    vertical,    // round ends at the top and bottom
    horizontal,  // round ends at the left and right
};

struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never issued: a default BodyId names no body
    bool operator==(const BodyId&) const = default;
};

struct ShapeId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never issued: a default ShapeId names no shape
    bool operator==(const ShapeId&) const = default;
};

struct BodyDef {
    BodyType type = BodyType::dynamicBody;
    Vec2 position;             // units, of the body origin
    float angleDeg = 0;        // degrees, counter-clockwise
    float gravityScale = 1;    // multiple of the world's gravity
    float mass = 1;            // kg, used while the body is dynamic; rotational inertia follows the solid shapes
    float linearDamping = 0;   // 1/s: the fraction of velocity lost per second, roughly
    bool fixedRotation = false;
    bool bullet = false;       // also sweeps against other moving bodies, not only static ones
    void* user = nullptr;      // the engine's own; never read here
};

struct ShapeDef {
    Vec2 offset;               // units, from the body origin in the body's frame
    bool trigger = false;      // reports overlaps, never pushes
    float bounciness = 0;      // restitution: 0 no bounce, 1 elastic; pairs use the larger value
    float friction = 0.2f;     // Coulomb coefficient; pairs use the geometric mean
    bool enabled = true;
    // Collision layers: two shapes meet only when each one's mask holds the other's category
    // (one bit per layer). By default every shape is in layer 0 and meets every layer.
    std::uint16_t category = 1;
    std::uint16_t mask = 0xFFFF;
    void* user = nullptr;      // the engine's own; handed back in contact events
};

// Where a body is and how fast it goes, read at once after a step.
struct BodyState {
    Vec2 position;       // units, of the body origin
    float angleDeg = 0;  // degrees, counter-clockwise
    Vec2 velocity;       // units/s
};

// The start of a contact between two shapes, reported once until they separate.
// `trigger` is true when either shape is a trigger; point and normal are then (0, 0).
struct ContactBegin {
    void* userA = nullptr;
    void* userB = nullptr;
    bool trigger = false;
    Vec2 point;                // units, world; the mean of the contact points
    Vec2 normal;               // unit length, world, pointing from shape A towards shape B
    Vec2 relativeVelocity;     // units/s: B's velocity minus A's, at the point for collisions
};

class PhysicsWorld {
public:
    // 250 units per metre (the project's setting) keeps a body at 20000 units/s under Box2D's 2 m
    // step limit at 0.02 s steps (400 units = 1.6 m) and makes the 40-unit ball 0.16 m wide, inside
    // Box2D's sweet spot. The game passes its project settings; there are no defaults here.
    PhysicsWorld(float unitsPerMetre, Vec2 gravity);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- bodies ---
    BodyId createBody(const BodyDef& def);
    void destroyBody(BodyId body);  // with its shapes
    bool contains(BodyId body) const;
    void* user(BodyId body) const;

    Vec2 position(BodyId body) const;
    BodyState state(BodyId body) const;
    void setPosition(BodyId body, Vec2 position);  // teleport; velocity is kept
    float angle(BodyId body) const;
    void setAngle(BodyId body, float angleDeg);     // teleport
    Vec2 velocity(BodyId body) const;
    void setVelocity(BodyId body, Vec2 velocity);   // ignored by static bodies
    float gravityScale(BodyId body) const;
    void setGravityScale(BodyId body, float scale);
    BodyType type(BodyId body) const;
    // Keeps the velocity; a body turned static stops. Contacts that go on across the switch are
    // not reported again.
    void setType(BodyId body, BodyType type);
    // Changes the velocity of a dynamic body at once by impulse / mass.
    void applyImpulse(BodyId body, Vec2 impulse);
    // A disabled body and its shapes take no part in the world until enabled again.
    void setBodyEnabled(BodyId body, bool enabled);

    // --- shapes ---
    // A radius that is not positive gives no collision.
    ShapeId addCircle(BodyId body, const ShapeDef& def, float radius);
    // A line through `points` (units, relative to the body), solid from both sides and smooth
    // at its joints. Points closer than Box2D's linear slop to the previous kept point are
    // dropped; fewer than two distinct points give no collision. A one-sided line is solid only
    // on the right of its direction (listed right to left, it holds what falls onto it from
    // above; from the other side bodies pass through) and costs half the contacts.
    ShapeId addChain(BodyId body, const ShapeDef& def, std::span<const Vec2> points, bool oneSided = false);
    // A box with round ends, `size` (units) wide and high, centred on the offset. The ends' radius
    // is half the width (vertical) or half the height (horizontal); a capsule no longer than that
    // diameter is a circle, and a size that is not positive gives no collision.
    ShapeId addCapsule(BodyId body, const ShapeDef& def, Vec2 size, CapsuleDirection direction);
    void destroyShape(ShapeId shape);
    bool contains(ShapeId shape) const;
    void* user(ShapeId shape) const;

    // Geometry changes keep the contacts that go on: a ball on a growing line, or a ball that
    // grows while touching something, is not reported again.
    void setChainPoints(ShapeId chain, std::span<const Vec2> points);
    void setCircleRadius(ShapeId circle, float radius);
    void setCapsuleSize(ShapeId capsule, Vec2 size);
    // Turning a shape into a trigger or back reports its ongoing contacts again, as the new kind.
    void setTrigger(ShapeId shape, bool trigger);
    void setBounciness(ShapeId shape, float bounciness);  // applies to contacts already made
    // Contacts the new layers forbid end without a report; new ones begin at the next step, and
    // those that go on are not reported again.
    void setLayers(ShapeId shape, std::uint16_t category, std::uint16_t mask);
    // A shape enabled again reports new begins, also with what it overlapped before.
    void setShapeEnabled(ShapeId shape, bool enabled);

    // --- stepping ---
    // Advances the world by dt seconds, then lists the contacts that began during the step.
    // Triggers on static and kinematic bodies also meet each other (a placed gold piece
    // overlapping a cloud), but never the solid shapes of static or kinematic bodies (lines).
    void step(float dt);
    // The begins of the last step. They stay unchanged, whatever the engine does to the world
    // while delivering them, until the next step.
    const std::vector<ContactBegin>& events() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
