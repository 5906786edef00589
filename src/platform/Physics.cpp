// The bridge between scene objects and PhysicsWorld.
//
// The system keeps one record per Rigidbody2D and per Collider that is active and enabled,
// added by their OnEnable and removed by their OnDisable or destructor. Records are cheap; the
// bodies and shapes behind them are made in the next push, so a component set up in the frame it
// is added (sharedMaterial in Awake, points in Start) is built once, as set up.
//
// Per fixed step Engine::fixedSteps runs FixedUpdate of every component, then physicsStep, then
// Start of components activated during the step. The step hook pushes the scene once, just before
// stepping, so it brings in what the frame and FixedUpdate changed alike (docs/architecture.md,
// step 3.2): scripts read their components and transforms, never the world, so nothing sees the
// simulation between the changes and the push. A push that finds nothing changed only compares
// values: each record remembers what it last gave the world (and, for a collider on a root
// object, the transform's and collider's own fields), so an unchanged collider costs a few
// comparisons and no geometry.

#include "platform/Physics.h"

#include "platform/Engine.h"
#include "platform/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace {

Vec2 rotate(Vec2 v, float degrees) {
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Where a collider's own frame sits on its body: the collider's object relative to the body's
// object, with the collider object's whole scale.
struct Pose {
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
    bool operator==(const Pose&) const = default;
    Vec2 apply(Vec2 local) const { return position + rotate({local.x * scale.x, local.y * scale.y}, rotation); }
};

// What a shape was built from; a difference means the shape must change.
struct Geometry {
    Pose pose;
    Vec2 offset;
    float radius = 0;
    Vec2 size;
    bool vertical = true;
    unsigned version = 0;
    bool oneSided = false;
    bool operator==(const Geometry&) const = default;
    bool samePlace(const Geometry& o) const { return pose == o.pose && offset == o.offset && vertical == o.vertical; }
};

struct BodyRecord {
    explicit BodyRecord(Rigidbody2D& rb) : rb(&rb), transform(&rb.transform()) {}
    Rigidbody2D* rb;
    Transform* transform;  // the object's; a component never changes objects
    BodyId body;  // empty until the first push makes it
    // As last pushed or copied back, so that a difference is a change made by a script.
    Vec2 position;
    float angle = 0;
    Vec2 velocity;
    BodyType type = BodyType::dynamicBody;
    float gravityScale = 1;
};

// The quick test of an unchanged collider reads only the first two cache lines: what it
// compares comes first, the rest of what the last push gave the world after it.
struct ShapeRecord {
    explicit ShapeRecord(Collider& c) : collider(&c), transform(&c.transform()), kind(c.shape()) {}
    Collider* collider;
    const Transform* transform;  // the collider's object's
    // The collider's attachedRigidbody as of the engine's structure version attachedAt: a record
    // exists only for an active collider, whose Rigidbody2D, if any, has woken.
    unsigned long attachedAt = 0;
    Rigidbody2D* attached = nullptr;
    Rigidbody2D* owner = nullptr;  // whose body carries the shape; null: ownBody does
    ShapeId shape;  // empty until made, and again once its owner's body went with it
    ColliderShape kind;          // the collider's class's
    bool rootObject = false;     // as of attachedAt
    bool trigger = false;
    int layer = 0;
    int layerMask = 0xFFFF;
    PhysicsMaterial2D material;
    // The collider's own fields as last pushed, for the quick test of an unchanged collider on a
    // root object (whose world transform is its local one).
    Vec3 scale;               // the object's localScale
    Vec2 offset;              // Collider::offset
    float radius = 0;         // CircleCollider2D::radius, unscaled
    Vec2 size;                // CapsuleCollider2D::size, unscaled
    Vec2 position;            // of ownBody, as last pushed
    float angle = 0;
    Geometry geometry;
    BodyId ownBody;
};

static_assert(offsetof(ShapeRecord, angle) + sizeof(float) <= 128, "the quick test's fields fill two cache lines");

Geometry geometryOf(const Collider& c, const Pose& pose) {
    Geometry g;
    g.pose = pose;
    g.offset = c.offset;
    Vec2 s{std::abs(pose.scale.x), std::abs(pose.scale.y)};
    switch (c.shape()) {
    case ColliderShape::circle: g.radius = static_cast<const CircleCollider2D&>(c).radius * std::max(s.x, s.y); break;
    case ColliderShape::edge: {
        const auto& edge = static_cast<const EdgeCollider2D&>(c);
        g.version = edge.geometryVersion();
        g.oneSided = edge.oneSided;
        break;
    }
    case ColliderShape::capsule: {
        const auto& capsule = static_cast<const CapsuleCollider2D&>(c);
        g.size = {capsule.size.x * s.x, capsule.size.y * s.y};
        g.vertical = capsule.vertical;
        break;
    }
    }
    return g;
}

bool live(const GameObject& o) { return !o.destroyed() && o.activeInHierarchy(); }

// Whether two values of a type made of floats alone hold the same bits.
template <class T> bool sameBits(const T& a, const T& b) {
    static_assert(sizeof(T) % sizeof(float) == 0 && std::is_trivially_copyable_v<T>, "floats only, no padding");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
static_assert(sizeof(Vec2) == 2 * sizeof(float) && sizeof(Vec3) == 3 * sizeof(float) &&
              sizeof(PhysicsMaterial2D) == 2 * sizeof(float));

// The loader keeps layers within 0..15 and masks within 16 bits; code that sets others gets the
// nearest layer and the mask's low bits.
std::uint16_t categoryOf(const Collider& c) { return static_cast<std::uint16_t>(1u << std::clamp(c.layer, 0, 15)); }
std::uint16_t maskOf(const Collider& c) { return static_cast<std::uint16_t>(c.layerMask & 0xFFFF); }

void checkLayer(const int& layer) {
    if (layer < 0 || layer > 15) throw std::invalid_argument("a layer is 0 to 15");
}
void checkLayerMask(const int& mask) {
    if (mask < 0 || mask > 0xFFFF) throw std::invalid_argument("a layer mask holds bits 0 to 15 (0 to 65535)");
}

}  // namespace

struct PhysicsSystem::Impl {
    Engine& engine;
    PhysicsWorld world;
    std::vector<BodyRecord> bodies;
    std::vector<ShapeRecord> shapes;
    std::vector<Vec2> pointScratch;

    Impl(Engine& engine, Vec2 gravity, float unitsPerMetre) : engine(engine), world(unitsPerMetre, gravity) {}

    // --- scene to world ---
    void push() {
        for (BodyRecord& r : bodies) pushBody(r);
        const unsigned long structure = engine.structureVersion();
        for (ShapeRecord& r : shapes) pushShape(r, structure);
    }

    void pushBody(BodyRecord& r) {
        Rigidbody2D& rb = *r.rb;
        const Transform& t = *r.transform;
        Vec2 position = t.position().xy();
        float angle = t.rotation();
        BodyType type = rb.isKinematic ? BodyType::kinematicBody : BodyType::dynamicBody;
        if (r.body == BodyId{}) {
            BodyDef def;
            def.type = type;
            def.position = position;
            def.angleDeg = angle;
            def.gravityScale = rb.gravityScale;
            def.mass = rb.mass;
            def.linearDamping = rb.linearDrag;
            def.fixedRotation = rb.fixedRotation;
            r.body = world.createBody(def);
            world.setVelocity(r.body, rb.velocity);
            r.position = position;
            r.angle = angle;
            r.velocity = rb.velocity;
            r.type = type;
            r.gravityScale = rb.gravityScale;
            return;
        }
        if (position != r.position) world.setPosition(r.body, r.position = position);
        if (angle != r.angle) world.setAngle(r.body, r.angle = angle);
        if (type != r.type) world.setType(r.body, r.type = type);
        if (rb.gravityScale != r.gravityScale) world.setGravityScale(r.body, r.gravityScale = rb.gravityScale);
        if (rb.velocity != r.velocity) world.setVelocity(r.body, r.velocity = rb.velocity);
    }

    // The pose of a collider on the body of `owner`, whose object is the collider's or an ancestor.
    static Pose poseOn(const Rigidbody2D& owner, const Collider& c) {
        const Transform& body = owner.transform();
        const Transform& own = c.transform();
        Vec3 scale = own.lossyScale();
        if (&body == &own) return {{}, 0, {scale.x, scale.y}};
        Vec2 along = own.position().xy() - body.position().xy();
        return {rotate(along, -body.rotation()), own.rotation() - body.rotation(), {scale.x, scale.y}};
    }

    // Nothing to push: a collider on a root object whose shape is made and whose own fields, and
    // its transform's (for a shape on a body of its own), are as last pushed. Compared bit for bit,
    // which is fewer instructions than float comparisons for the hundreds of placed pickups a step
    // looks at: a value written again equal but with other bits (-0 for 0) only takes the longer
    // way once.
    static bool unchanged(const ShapeRecord& r, const Collider& c) {
        if (!r.rootObject || r.shape == ShapeId{} || r.owner != r.attached) return false;
        const Transform& t = *r.transform;
        if (!sameBits(t.localScale, r.scale) || !sameBits(c.offset, r.offset) || c.isTrigger != r.trigger ||
            !sameBits(c.sharedMaterial, r.material) || c.layer != r.layer || c.layerMask != r.layerMask)
            return false;
        if (!r.owner && (!sameBits(t.localPosition.x, r.position.x) || !sameBits(t.localPosition.y, r.position.y) ||
                         !sameBits(t.localRotation, r.angle)))
            return false;
        switch (r.kind) {
        case ColliderShape::circle: return sameBits(static_cast<const CircleCollider2D&>(c).radius, r.radius);
        case ColliderShape::edge: {
            const auto& edge = static_cast<const EdgeCollider2D&>(c);
            return edge.geometryVersion() == r.geometry.version && edge.oneSided == r.geometry.oneSided;
        }
        case ColliderShape::capsule: {
            const auto& capsule = static_cast<const CapsuleCollider2D&>(c);
            return sameBits(capsule.size, r.size) && capsule.vertical == r.geometry.vertical;
        }
        }
        return false;
    }

    // `structure` is the engine's structure version, which pushing never changes.
    void pushShape(ShapeRecord& r, unsigned long structure) {
        Collider& c = *r.collider;
        if (r.attachedAt != structure) {
            r.attached = c.attachedRigidbody();
            r.attachedAt = structure;
            r.rootObject = c.gameObject().parent() == nullptr;
        } else if (unchanged(r, c)) {
            return;
        }
        Rigidbody2D* owner = r.attached;
        // A shape that moved to another body is remade (one whose body went with its Rigidbody2D
        // was forgotten then).
        if (owner != r.owner) {
            dropShape(r);
            r.owner = owner;
        }
        BodyId body;
        Pose pose;
        if (owner) {
            if (owner->physicsSlot_ < 0) return;  // its Rigidbody2D is out of the simulation
            body = bodies[static_cast<std::size_t>(owner->physicsSlot_)].body;
            pose = poseOn(*owner, c);
        } else {
            body = ownBodyOf(r);
            Vec3 scale = c.transform().lossyScale();
            pose.scale = {scale.x, scale.y};
        }
        Geometry geometry = geometryOf(c, pose);
        // The world has no friction or side setter: a new friction, or a line turned one-sided or
        // back, makes the shape again.
        if (r.shape == ShapeId{} || c.sharedMaterial.friction != r.material.friction ||
            geometry.oneSided != r.geometry.oneSided) {
            if (r.shape != ShapeId{}) world.destroyShape(r.shape);
            r.shape = addShape(body, c, geometry);
        } else {
            if (geometry != r.geometry) reshape(r, body, geometry);
            if (c.isTrigger != r.trigger) world.setTrigger(r.shape, c.isTrigger);
            if (c.sharedMaterial.bounciness != r.material.bounciness)
                world.setBounciness(r.shape, c.sharedMaterial.bounciness);
            if (c.layer != r.layer || c.layerMask != r.layerMask) world.setLayers(r.shape, categoryOf(c), maskOf(c));
        }
        r.geometry = geometry;
        r.offset = c.offset;
        r.trigger = c.isTrigger;
        r.material = c.sharedMaterial;
        r.layer = c.layer;
        r.layerMask = c.layerMask;
        r.scale = c.transform().localScale;
        if (c.shape() == ColliderShape::circle) r.radius = static_cast<const CircleCollider2D&>(c).radius;
        if (c.shape() == ColliderShape::capsule) r.size = static_cast<const CapsuleCollider2D&>(c).size;
    }

    BodyId ownBodyOf(ShapeRecord& r) {
        Vec2 position = r.collider->transform().position().xy();
        float angle = r.collider->transform().rotation();
        if (r.ownBody == BodyId{}) {
            BodyDef def;
            def.type = BodyType::staticBody;
            def.position = position;
            def.angleDeg = angle;
            r.ownBody = world.createBody(def);
        } else {
            if (position != r.position) world.setPosition(r.ownBody, position);
            if (angle != r.angle) world.setAngle(r.ownBody, angle);
        }
        r.position = position;
        r.angle = angle;
        return r.ownBody;
    }

    ShapeId addShape(BodyId body, Collider& c, const Geometry& g) {
        ShapeDef def;
        def.trigger = c.isTrigger;
        def.bounciness = c.sharedMaterial.bounciness;
        def.friction = c.sharedMaterial.friction;
        def.category = categoryOf(c);
        def.mask = maskOf(c);
        def.user = &c;
        switch (c.shape()) {
        case ColliderShape::circle: def.offset = g.pose.apply(g.offset); return world.addCircle(body, def, g.radius);
        case ColliderShape::edge:
            return world.addChain(body, def, chainPoints(static_cast<const EdgeCollider2D&>(c), g), g.oneSided);
        case ColliderShape::capsule:
            def.offset = g.pose.apply(g.offset);
            return world.addCapsule(body, def, g.size, g.vertical ? CapsuleDirection::vertical : CapsuleDirection::horizontal);
        }
        return {};
    }

    // Sizes and points change in place, keeping the contacts that go on; a shape that moved on
    // its body is made again.
    void reshape(ShapeRecord& r, BodyId body, const Geometry& g) {
        Collider& c = *r.collider;
        if (c.shape() == ColliderShape::edge) {
            world.setChainPoints(r.shape, chainPoints(static_cast<const EdgeCollider2D&>(c), g));
        } else if (!g.samePlace(r.geometry)) {
            world.destroyShape(r.shape);
            r.shape = addShape(body, c, g);
        } else if (c.shape() == ColliderShape::circle) {
            world.setCircleRadius(r.shape, g.radius);
        } else {
            world.setCapsuleSize(r.shape, g.size);
        }
    }

    const std::vector<Vec2>& chainPoints(const EdgeCollider2D& edge, const Geometry& g) {
        pointScratch.clear();
        for (Vec2 p : edge.points()) pointScratch.push_back(g.pose.apply(p + g.offset));
        return pointScratch;
    }

    void dropShape(ShapeRecord& r) {
        if (r.ownBody != BodyId{}) world.destroyBody(r.ownBody);  // with the shape
        else if (r.shape != ShapeId{}) world.destroyShape(r.shape);
        r.ownBody = {};
        r.shape = {};
    }

    // The body of `rb` is going with its shapes: the records of those shapes forget them.
    void forgetShapesOn(const Rigidbody2D& rb) {
        for (ShapeRecord& r : shapes)
            if (r.owner == &rb) r.shape = {};
    }

    // --- world to scene ---
    void pull() {
        for (BodyRecord& r : bodies) {
            Transform& t = *r.transform;
            const Vec2 before = r.position;  // as pushed for this step
            const BodyState state = world.state(r.body);
            t.setPosition(state.position);
            t.setRotation(state.angleDeg);
            r.position = t.position().xy();
            r.rb->stepFrom_ = before;
            r.rb->stepTo_ = r.position;
            r.rb->stepped_ = true;
            r.angle = t.rotation();
            r.velocity = r.rb->velocity = state.velocity;
        }
    }

    void deliver() {
        for (const ContactBegin& e : world.events()) {
            auto& a = *static_cast<Collider*>(e.userA);
            auto& b = *static_cast<Collider*>(e.userB);
            if (!a.isActiveAndEnabled() || !b.isActiveAndEnabled() || &a.gameObject() == &b.gameObject()) continue;
            deliverTo(a, b, e, 1);
            deliverTo(b, a, e, -1);
        }
    }

    // `side` is 1 for the event's A, -1 for its B: the event's normal and velocity are A's view.
    static void deliverTo(Collider& self, Collider& other, const ContactBegin& e, float side) {
        GameObject& o = self.gameObject();
        Collision collision{&other, &other.gameObject(), e.point, e.normal * side, e.relativeVelocity * side};
        std::size_t count = o.components().size();  // not components added by these calls
        for (std::size_t i = 0; i < count && i < o.components().size() && live(o); ++i) {
            Component& c = *o.components()[i];
            if (!c.isActiveAndEnabled()) continue;
            if (e.trigger) c.OnTriggerEnter(other);
            else c.OnCollisionEnter(collision);
        }
    }

    // --- records ---
    template <class T, class R> static void add(std::vector<R>& records, T& component, R record) {
        if (component.physicsSlot_ >= 0) return;
        component.physicsSlot_ = static_cast<int>(records.size());
        records.push_back(record);
    }

    // Swaps the last record into the freed slot.
    template <class T, class R> static void remove(std::vector<R>& records, T& component, T* R::*owner) {
        auto slot = static_cast<std::size_t>(component.physicsSlot_);
        component.physicsSlot_ = -1;
        records[slot] = records.back();
        records.pop_back();
        if (slot < records.size()) (records[slot].*owner)->physicsSlot_ = static_cast<int>(slot);
    }
};

// ---------------------------------------------------------------- system

PhysicsSystem::PhysicsSystem(Engine& engine, const ProjectSettings& settings)
    : impl_(std::make_unique<Impl>(engine, settings.gravity, settings.unitsPerMetre)) {
    engine.physics = this;
    engine.hooks.physicsStep = [this](float dt) {
        impl_->push();
        impl_->world.step(dt);
        impl_->pull();
        impl_->deliver();
    };
    // Components enabled before the system existed.
    for (const auto& o : engine.objects())
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get())) add(*rb);
            if (auto* collider = dynamic_cast<Collider*>(c.get())) add(*collider);
        }
}

PhysicsSystem::~PhysicsSystem() {
    Engine& engine = impl_->engine;
    engine.physics = nullptr;
    engine.hooks.physicsStep = nullptr;
    for (BodyRecord& r : impl_->bodies) r.rb->physicsSlot_ = -1;
    for (ShapeRecord& r : impl_->shapes) r.collider->physicsSlot_ = -1;
}

PhysicsWorld& PhysicsSystem::world() { return impl_->world; }

void PhysicsSystem::add(Rigidbody2D& rb) { Impl::add(impl_->bodies, rb, BodyRecord(rb)); }

void PhysicsSystem::remove(Rigidbody2D& rb) {
    BodyRecord& r = impl_->bodies[static_cast<std::size_t>(rb.physicsSlot_)];
    if (r.body != BodyId{}) {
        impl_->world.destroyBody(r.body);
        impl_->forgetShapesOn(rb);
    }
    Impl::remove(impl_->bodies, rb, &BodyRecord::rb);
}

void PhysicsSystem::add(Collider& c) { Impl::add(impl_->shapes, c, ShapeRecord(c)); }

void PhysicsSystem::remove(Collider& c) {
    impl_->dropShape(impl_->shapes[static_cast<std::size_t>(c.physicsSlot_)]);
    Impl::remove(impl_->shapes, c, &ShapeRecord::collider);
}

// ---------------------------------------------------------------- components

void Rigidbody2D::describe(Describe<Rigidbody2D>& d) {
    d.field("mass", &Rigidbody2D::mass)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("linearDrag", &Rigidbody2D::linearDrag)
        .field("fixedRotation", &Rigidbody2D::fixedRotation)
        .field("isKinematic", &Rigidbody2D::isKinematic)
        .field("velocity", &Rigidbody2D::velocity)
        .field("interpolate", &Rigidbody2D::interpolate);
}

Vec2 Rigidbody2D::drawnPosition() const {
    const Vec2 now = position();
    if (!interpolate || !stepped_ || now != stepTo_) return now;
    const float a = engine().time.stepFraction;
    return {::interpolate(stepFrom_.x, stepTo_.x, a), ::interpolate(stepFrom_.y, stepTo_.y, a)};
}

Vec2 drawOffset(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const auto* rb = o->getComponent<Rigidbody2D>(); rb && rb->interpolate && rb->isActiveAndEnabled())
            return rb->drawnPosition() - rb->position();
    return {};
}

// Colliders below an active object see their Rigidbody2D from its first activation on.
void Rigidbody2D::Awake() { engine().structureChanged(); }

void Rigidbody2D::OnEnable() {
    stepped_ = false;
    if (PhysicsSystem* p = engine().physics) p->add(*this);
}

void Rigidbody2D::OnDisable() {
    if (physicsSlot_ >= 0) engine().physics->remove(*this);
}

Rigidbody2D::~Rigidbody2D() { Rigidbody2D::OnDisable(); }

Rigidbody2D* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody2D>()) return rb;
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsSystem* p = engine().physics) p->add(*this);
}

void Collider::OnDisable() {
    if (physicsSlot_ >= 0) engine().physics->remove(*this);
}

Collider::~Collider() { Collider::OnDisable(); }

namespace {
// The fields every collider shares, under the concrete class that content files name.
template <class T> void describeCollider(Describe<T>& d) {
    d.field("isTrigger", &Collider::isTrigger)
        .field("offset", &Collider::offset)
        .field("sharedMaterial", &Collider::sharedMaterial)
        .field("layer", &Collider::layer, checkLayer)
        .field("layerMask", &Collider::layerMask, checkLayerMask);
}
}  // namespace

void CircleCollider2D::describe(Describe<CircleCollider2D>& d) {
    describeCollider(d);
    d.field("radius", &CircleCollider2D::radius);
}

void EdgeCollider2D::describe(Describe<EdgeCollider2D>& d) {
    describeCollider(d);
    d.field("points", &EdgeCollider2D::points_).field("oneSided", &EdgeCollider2D::oneSided);
}

void CapsuleCollider2D::describe(Describe<CapsuleCollider2D>& d) {
    describeCollider(d);
    d.field("size", &CapsuleCollider2D::size).field("vertical", &CapsuleCollider2D::vertical);
}
