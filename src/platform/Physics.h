#pragma once
// 2D physics as the game sees it: a rigid body and colliders on scene objects.
// The fields are plain values; the physics system copies them to the simulation before every
// step and copies position, rotation and velocity back after it. A transform moved by a script
// teleports its body. Contacts begun in a step reach both objects' components after the step.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ProjectSettings.h"

#include <memory>
#include <vector>

// mass, linearDrag and fixedRotation are read when the body is made; the rest before every step.
class Rigidbody2D final : public Component {
public:
    float mass = 1;            // kg; an impulse J changes the velocity by J / mass
    float gravityScale = 1;    // times the project gravity
    float linearDrag = 0;      // 1/s
    bool fixedRotation = false;
    bool isKinematic = false;  // moved only by velocity and scripts, not by forces or gravity
    Vec2 velocity;             // world units per second
    // Drawn between its last two physics steps, so that it glides at any display rate (the
    // steps come at 50 Hz, the frames at 60 Hz or more). Only drawing is affected: the object's
    // transform, which the game reads, stays where the simulation put it.
    bool interpolate = false;

    static void describe(Describe<Rigidbody2D>& d);

    void addImpulse(Vec2 impulse) { velocity += impulse / mass; }
    Vec2 position() const { return transform().position().xy(); }  // the object's, which the body follows
    // Where the body is drawn this frame: its position, or when it interpolates, the point
    // Time::stepFraction of the way from its previous step to its last one. A body a script has
    // moved since its last step is drawn where it is.
    Vec2 drawnPosition() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody2D() override;

private:
    friend class PhysicsSystem;
    int physicsSlot_ = -1;  // the system's record, -1 while out of the simulation
    Vec2 stepFrom_, stepTo_;  // positions before and after the last step
    bool stepped_ = false;    // a step has set them since the body was enabled
};

// How far from its transform an object is drawn this frame: the offset of the nearest
// interpolating Rigidbody2D on it or above it, so its sprites, texts and trail move with it.
Vec2 drawOffset(const GameObject& object);

// How bouncy and rough a collider is; a shared record set on the collider.
struct PhysicsMaterial2D {
    float bounciness = 0;  // 0 keeps no speed in a bounce, 1 all of it
    float friction = 0.4f;

    static void describe(Describe<PhysicsMaterial2D>& d) {
        d.field("bounciness", &PhysicsMaterial2D::bounciness).field("friction", &PhysicsMaterial2D::friction);
    }
    bool operator==(const PhysicsMaterial2D&) const = default;
};

enum class ColliderShape { circle, edge, capsule };

// One collider; the concrete shapes below add their geometry. A collider belongs to the
// Rigidbody2D of its own object or the nearest ancestor's, or to a fixed body of its own.
//
// The fields start on the component's second cache line (the first holds the engine's own), so
// the physics push, which compares them every step for every collider, reads one line of each.
class Collider : public Component {
public:
    alignas(64) bool isTrigger = false;  // reports contacts, pushes nothing
    Vec2 offset;             // world units, in the object's frame (scaled with it)
    PhysicsMaterial2D sharedMaterial;
    // Collision layers: two colliders meet only when each one's layerMask holds the other's
    // layer (0..15; bit n of the mask is layer n). Pickups that only the ball must touch sit on
    // a layer of their own that meets the ball's alone. By default all meet all.
    int layer = 0;
    int layerMask = 0xFFFF;

    virtual ColliderShape shape() const = 0;
    Rigidbody2D* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

private:
    friend class PhysicsSystem;
    int physicsSlot_ = -1;  // the system's record, -1 while out of the simulation
};

class CircleCollider2D final : public Collider {
public:
    float radius = 0.5f;  // world units, scaled by the object's scale
    static void describe(Describe<CircleCollider2D>& d);
    ColliderShape shape() const override { return ColliderShape::circle; }
};

// A polyline a ball rolls along; fewer than two distinct points collide with nothing. Points
// are in the object's frame, like the offset, and take effect through setPoints.
class EdgeCollider2D final : public Collider {
public:
    // Solid only on the right of the points' direction: listed right to left, the line holds
    // what falls onto it from above and lets through what comes from below (a one-way
    // platform). Half the contacts of a line solid from both sides, which is the default.
    bool oneSided = false;

    static void describe(Describe<EdgeCollider2D>& d);
    ColliderShape shape() const override { return ColliderShape::edge; }
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> pts) {
        points_ = std::move(pts);
        ++geometryVersion_;
    }
    unsigned geometryVersion() const { return geometryVersion_; }  // changes with every setPoints

private:
    std::vector<Vec2> points_;
    unsigned geometryVersion_ = 0;
};

// The round ends stay on the object's axis: a capsule turns only with its body.
class CapsuleCollider2D final : public Collider {
public:
    Vec2 size{1, 2};       // world units, scaled by the object's scale
    bool vertical = true;  // the rounded ends are top and bottom
    static void describe(Describe<CapsuleCollider2D>& d);
    ColliderShape shape() const override { return ColliderShape::capsule; }
};

// A contact with a solid collider, as seen by one of the two objects.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other object
    Vec2 point;             // world
    Vec2 normal;            // unit length, from this object towards the other
    Vec2 relativeVelocity;  // world units per second: the other's velocity minus this one's
};

class Engine;
class PhysicsWorld;

// Plugs the simulation into the engine's frame: sets engine.physics and the engine's physics
// hooks, and clears them again when it goes, so it must go before the engine does.
// Owned by the program.
//
// Bodies and shapes are made before the first step that finds their components active and
// enabled; a collider with no Rigidbody2D on its object or an ancestor gets a fixed body of its
// own. Contacts reach the components of both objects after the step: OnTriggerEnter when either
// collider is a trigger, else OnCollisionEnter. A contact whose object or collider was
// deactivated, disabled or destroyed by an earlier delivery of the same step is dropped; so is
// one between two colliders of the same object.
class PhysicsSystem {
public:
    // The world's gravity (world units/s^2, times each body's gravityScale) and its units per
    // metre come from the project settings; a bare test engine takes their defaults.
    explicit PhysicsSystem(Engine& engine, const ProjectSettings& settings = {});
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    PhysicsWorld& world();

private:
    friend class Rigidbody2D;
    friend class Collider;
    void add(Rigidbody2D& rb);
    void remove(Rigidbody2D& rb);
    void add(Collider& c);
    void remove(Collider& c);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};
