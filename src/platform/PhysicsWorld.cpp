// Box2D behind world units and small handles.
//
// Scale: Box2D sees metres (world units / unitsPerMetre), so the game's speeds stay under its
// 2 m per step limit and its tolerances (linear slop 0.005 m) stay small next to the ball.
//
// One begin per pair of shapes: Box2D reports a contact per fixture child (every edge of a line,
// both sides of a line, the three parts of a capsule). `touches` counts them per pair of shapes,
// so the engine sees one begin when the first part touches and none while the ball rolls from
// edge to edge. A pair whose count drops to zero ends only at the end of the step, because Box2D
// updates a step's contacts in no set order. Editing a shape's geometry rebuilds its fixtures;
// its pairs are held across the next step, so that contacts Box2D makes again there are not
// reported again.
//
// Placed triggers: triggers on static and kinematic bodies (pickups, clouds, creatures) never
// enter Box2D. Their parts are kept here, with one box per part in `triggerTree` (Box2D's own
// b2DynamicTree), moved when the body is teleported or its kinematic velocity moves it. Box2D's
// broad phase then holds only what the solver needs, which also keeps its contact order (and so
// the simulated paths) free of the hundreds of pickups waiting ahead.
// - Moving bodies: before each Box2D step (where Box2D updates its own trigger contacts), every
//   enabled dynamic body's parts query the tree with their boxes, which span the body's last
//   step; a pair begins when the exact shapes overlap (b2TestOverlap), or when the part went
//   through the trigger during that step (exact distance steps along the straight sweep), so a
//   fast ball does not jump over a pickup between two steps. A body's begins are listed in the
//   order it reached the triggers; later bodies are asked first, as Box2D lists its newest
//   contacts first (a ship meets a creature before the ball it carries). A pair ends at the
//   first query that no longer finds the overlap.
// - Placed triggers among themselves: after each step, every placed trigger that was placed,
//   moved, reshaped or enabled since the last step, or whose kinematic body moves, queries the
//   tree and records the pairs whose layers meet in the same `touches`. Solid shapes are never
//   candidates, so placed pickups ignore lines, as Box2D itself does with fixed bodies.
// A body switched to or from dynamic moves its triggers into or out of Box2D; pairs that go on
// across the switch are held and not reported again. A fixed body is made in Box2D only when it
// first needs a fixture there (a solid shape) or another type: until then it is a place of our
// own, so the bodies of placed pickups are not in the body list that every Box2D step walks
// several times (which also leaves the simulated paths as they were: Box2D never saw a fixed
// body without fixtures).
//
// Two-sided lines: Box2D 2.4 chains are one-sided (they push only towards the right of their
// direction of travel), so every line is two chains, one per direction; a line asked to be
// one-sided is the first of them only, at half the contacts. Each chain's ends get a
// ghost vertex turned back behind its solid side, which makes the ends round corners; inside the
// chain the ghost vertices are the neighbouring points, so the joints have no bumps.
//
// Sleeping is off: a resting body must still see a trigger placed on it.
//
// Box2D's profile timers are switched off: b2World::Step times itself, every island it solves
// and every time of impact it computes with b2Timer (gettimeofday), about a thousand clock reads
// per step in a world of a hundred moving bodies, for a b2Profile the engine never reads. The
// library calls b2Timer through its symbol table, so the definitions below, in the program,
// take the place of the library's (b2Timer is the one class defined here; its fields are never
// touched). The browser build's Box2D has no clock in b2Timer to begin with.
//
// Forces are never applied (impulses change velocities at once, gravity is the solver's), so
// Box2D is told not to clear them after each step: that walked every body of the world, the
// placed pickups' fixed bodies included, for nothing. The placed-trigger pass likewise walks only
// the kinematic bodies, kept in a list in handle order.

#include "platform/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }
#endif

namespace {

constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
constexpr float kBounceThreshold = 250;  // units/s: slower impacts do not bounce, so balls come to rest
constexpr int kMaxFixtures = 3;          // a capsule: a box and two circles
constexpr int kSweepIterations = 32;     // steps along a sweep towards a trigger
constexpr float kTouching = 0.1f * b2_linearSlop;  // metres: nearer than this is a touch

enum class ShapeKind { circle, chain, capsule };

struct BodySlot {
    // Null for a fixed body that carries no Box2D fixture (only placed triggers, or nothing yet):
    // Box2D walks every body it holds several times a step, and the hundreds of pickups waiting
    // on bodies of their own would be most of them. Such a body is made in Box2D the first time
    // it needs to be (a solid shape, another type); until then `def` and `xf` say where it is.
    b2Body* body = nullptr;
    b2BodyDef def;
    b2Transform xf;
    std::uint32_t generation = 1;
    bool alive = false;
    float mass = 1;                     // kg
    void* user = nullptr;
    std::vector<std::uint32_t> shapes;  // indices into Impl::shapes
    b2Vec2 lastQueried{0, 0};           // dynamic bodies: where the last trigger query saw it (metres)
    bool queried = false;               // false after a teleport: no sweep from the old spot
};

struct ShapeSlot {
    std::uint32_t generation = 1;
    bool alive = false;
    bool dirty = false;  // queued in Impl::dirty for the placed-trigger pass
    std::uint32_t body = 0;
    ShapeKind kind = ShapeKind::circle;
    ShapeDef def;
    float radius = 0;                   // units, circles
    Vec2 size;                          // units, capsules
    CapsuleDirection direction = CapsuleDirection::vertical;
    std::vector<b2Vec2> chain;          // metres, relative to the body, offset applied, distinct
    bool oneSided = false;              // chains: solid only on the right of their direction
    std::array<b2Fixture*, kMaxFixtures> fixtures{};
    // A trigger on a static or kinematic body stays out of Box2D: its parts are held here and
    // its boxes sit in Impl::triggerTree (one proxy per part and child).
    bool placed = false;
    std::array<std::unique_ptr<b2Shape>, kMaxFixtures> owned{};
    std::vector<int32> proxies;
    std::uint64_t placedAt = 0;         // Impl::queries when it was last placed, moved or enabled
    int fixtureCount = 0;               // parts; 0 while disabled or degenerate
    const b2Shape* part(int i) const { return placed ? owned[i].get() : fixtures[i]->GetShape(); }
};

// What a proxy of the trigger tree stands for.
struct ProxyRef {
    std::uint32_t shape = 0;
    int part = 0;
    int32 child = 0;
};

// Two shapes in touch: through Box2D contacts, through the placed-trigger pass, or held across
// a rebuild. The pair exists exactly as long as one of the three holds.
struct Touch {
    std::uint32_t a = 0, b = 0;  // shape indices, a < b
    int contacts = 0;            // touching Box2D contacts between their fixtures
    bool overlap = false;        // two placed triggers overlap
    bool held = false;           // one of them was rebuilt since the last step
    bool sensed = false;         // a moving body's shape overlaps (or swept through) a placed trigger
    bool apart() const { return contacts == 0 && !overlap && !held && !sensed; }
};

std::uint32_t shapeIndexOf(const b2Fixture* f) { return static_cast<std::uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer); }

b2BodyType toB2(BodyType type) {
    switch (type) {
    case BodyType::staticBody: return b2_staticBody;
    case BodyType::kinematicBody: return b2_kinematicBody;
    case BodyType::dynamicBody: break;
    }
    return b2_dynamicBody;
}

void bumpGeneration(std::uint32_t& generation) {
    if (++generation == 0) generation = 1;  // 0 marks an empty handle
}

}  // namespace

struct PhysicsWorld::Impl final : b2ContactListener {
    float unitsPerMetre;
    b2World world;
    std::vector<BodySlot> bodies;
    std::vector<std::uint32_t> freeBodies;
    std::vector<ShapeSlot> shapes;
    std::vector<std::uint32_t> freeShapes;
    std::vector<Touch> touches;
    // Where each pair sits in `touches`: every Box2D begin and end looks its pair up, and a world
    // of rolling bodies has hundreds of pairs.
    std::unordered_map<std::uint64_t, std::uint32_t> touchAt;
    std::vector<std::uint32_t> dirty;  // shapes for the placed-trigger pass
    std::vector<std::uint32_t> kinematic;  // kinematic bodies, by index
    std::vector<std::uint32_t> dynamic;    // dynamic bodies, by index
    b2DynamicTree triggerTree;             // placed triggers' boxes
    std::vector<ProxyRef> proxyRefs;       // by proxy id
    std::uint64_t queries = 0;             // moving-body queries so far
    std::vector<ContactBegin> events;
    std::vector<b2Vec2> chainScratch;

    Impl(float unitsPerMetre, Vec2 gravity)
        : unitsPerMetre(unitsPerMetre), world(toB2(gravity)) {
        world.SetAllowSleeping(false);
        world.SetAutoClearForces(false);
        world.SetContactListener(this);
    }

    b2Vec2 toB2(Vec2 v) const { return {v.x / unitsPerMetre, v.y / unitsPerMetre}; }
    Vec2 fromB2(b2Vec2 v) const { return {v.x * unitsPerMetre, v.y * unitsPerMetre}; }

    // --- handles ---
    std::uint32_t bodyIndex(BodyId id) const {
        if (id.index >= bodies.size() || !bodies[id.index].alive || bodies[id.index].generation != id.generation)
            throw std::invalid_argument("PhysicsWorld: the body handle is empty or its body was destroyed");
        return id.index;
    }
    std::uint32_t shapeIndex(ShapeId id) const {
        if (id.index >= shapes.size() || !shapes[id.index].alive || shapes[id.index].generation != id.generation)
            throw std::invalid_argument("PhysicsWorld: the shape handle is empty or its shape was destroyed");
        return id.index;
    }
    // A body's place, speed, type and state, made in Box2D or not (a fixed body not made there
    // stands still).
    static const b2Transform& transformOf(const BodySlot& slot) { return slot.body ? slot.body->GetTransform() : slot.xf; }
    static b2Vec2 velocityOf(const BodySlot& slot) { return slot.body ? slot.body->GetLinearVelocity() : b2Vec2(0, 0); }
    static b2BodyType typeOf(const BodySlot& slot) { return slot.body ? slot.body->GetType() : b2_staticBody; }
    static bool enabledOf(const BodySlot& slot) { return slot.body ? slot.body->IsEnabled() : slot.def.enabled; }
    static float angleOf(const BodySlot& slot) { return slot.body ? slot.body->GetAngle() : slot.def.angle; }
    // A teleport; a fixed body not made in Box2D only notes its new place.
    static void teleport(BodySlot& slot, b2Vec2 position, float angle) {
        if (slot.body) {
            slot.body->SetTransform(position, angle);
            return;
        }
        slot.def.position = position;
        slot.def.angle = angle;
        slot.xf.Set(position, angle);
    }
    // The body in Box2D, made there now if it was not yet (a fixed body has no contacts or
    // fixtures before it is).
    b2Body* madeBody(std::uint32_t b) {
        BodySlot& slot = bodies[b];
        if (!slot.body) slot.body = world.CreateBody(&slot.def);
        return slot.body;
    }
    std::uint32_t shapeOfKind(ShapeId id, ShapeKind kind, const char* what) const {
        std::uint32_t s = shapeIndex(id);
        if (shapes[s].kind != kind) throw std::invalid_argument(std::string("PhysicsWorld: the shape is not a ") + what);
        return s;
    }

    template <class Slot> static std::uint32_t allocate(std::vector<Slot>& slots, std::vector<std::uint32_t>& free) {
        if (free.empty()) {
            slots.emplace_back();
            return static_cast<std::uint32_t>(slots.size() - 1);
        }
        std::uint32_t i = free.back();
        free.pop_back();
        return i;
    }

    // --- mass ---
    // The mass is the body's own; the solid shapes only place its centre and spread its inertia.
    void applyMass(std::uint32_t bodyIndex) {
        BodySlot& slot = bodies[bodyIndex];
        if (typeOf(slot) != b2_dynamicBody) return;
        float area = 0, inertia = 0;
        b2Vec2 moment(0, 0);
        for (b2Fixture* f = slot.body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            b2MassData part;
            f->GetShape()->ComputeMass(&part, 1.0f);
            area += part.mass;
            moment += part.mass * part.center;
            inertia += part.I;
        }
        b2MassData data;
        data.mass = slot.mass;
        data.center = area > 0 ? (1.0f / area) * moment : b2Vec2(0, 0);
        data.I = area > 0 ? inertia * slot.mass / area : 0;
        slot.body->SetMassData(&data);
    }

    // --- fixtures ---
    template <class Geometry> void addFixture(ShapeSlot& shape, b2FixtureDef& fd, const Geometry& geometry) {
        if (shape.placed) {
            shape.owned[shape.fixtureCount++] = copyOf(geometry);
            return;
        }
        fd.shape = &geometry;
        shape.fixtures[shape.fixtureCount++] = madeBody(shape.body)->CreateFixture(&fd);
    }
    static std::unique_ptr<b2Shape> copyOf(const b2CircleShape& circle) { return std::make_unique<b2CircleShape>(circle); }
    static std::unique_ptr<b2Shape> copyOf(const b2PolygonShape& box) { return std::make_unique<b2PolygonShape>(box); }
    static std::unique_ptr<b2Shape> copyOf(const b2ChainShape& from) {
        auto chain = std::make_unique<b2ChainShape>();  // its own vertices
        chain->CreateChain(from.m_vertices, from.m_count, from.m_prevVertex, from.m_nextVertex);
        chain->m_radius = from.m_radius;
        return chain;
    }

    void addCapsuleFixtures(ShapeSlot& shape, b2FixtureDef& fd) {
        bool vertical = shape.direction == CapsuleDirection::vertical;
        float radius = (vertical ? shape.size.x : shape.size.y) / 2 / unitsPerMetre;
        float length = (vertical ? shape.size.y : shape.size.x) / unitsPerMetre;
        if (radius <= 0 || length <= 0) return;
        b2Vec2 centre = toB2(shape.def.offset);
        float straight = length - 2 * radius;  // between the centres of the round ends
        b2CircleShape end;
        end.m_radius = radius;
        if (straight <= b2_linearSlop) {
            end.m_p = centre;
            addFixture(shape, fd, end);
            return;
        }
        // Box2D pads polygons with a skin of b2_polygonRadius; the box's sides meet the ends' edge.
        float halfSide = std::max(radius - b2_polygonRadius, b2_linearSlop);
        b2PolygonShape box;
        if (vertical) box.SetAsBox(halfSide, straight / 2, centre, 0);
        else box.SetAsBox(straight / 2, halfSide, centre, 0);
        addFixture(shape, fd, box);
        b2Vec2 axis = vertical ? b2Vec2(0, straight / 2) : b2Vec2(straight / 2, 0);
        end.m_p = centre + axis;
        addFixture(shape, fd, end);
        end.m_p = centre - axis;
        addFixture(shape, fd, end);
    }

    // The ghost vertex beyond `end`, coming from `inner`: turned back behind the chain's solid
    // side (the right of its direction), so that the end is a convex corner.
    static b2Vec2 ghostBehind(b2Vec2 end, b2Vec2 inner) {
        b2Vec2 along = end - inner;
        along.Normalize();
        b2Vec2 solidSide(along.y, -along.x);
        return end - solidSide;
    }

    void addChainFixtures(ShapeSlot& shape, b2FixtureDef& fd) {
        if (shape.chain.size() < 2) return;
        chainScratch.assign(shape.chain.begin(), shape.chain.end());
        for (int side = 0; side < (shape.oneSided ? 1 : 2); ++side) {
            if (side == 1) std::reverse(chainScratch.begin(), chainScratch.end());
            std::size_t n = chainScratch.size();
            b2ChainShape chain;
            chain.CreateChain(chainScratch.data(), static_cast<int32>(n), ghostBehind(chainScratch[0], chainScratch[1]),
                              ghostBehind(chainScratch[n - 1], chainScratch[n - 2]));
            addFixture(shape, fd, chain);
            // Box2D gives chains a skin of b2_polygonRadius (2.5 units at 250 per metre), which
            // would hold a ball that far above the drawn line. A resting shape sinks up to
            // b2_linearSlop into what it rests on, so a skin of half of that centres the rest on
            // the line.
            b2Shape* made = shape.placed ? shape.owned[shape.fixtureCount - 1].get()
                                         : shape.fixtures[shape.fixtureCount - 1]->GetShape();
            made->m_radius = b2_linearSlop / 2;
        }
    }

    void buildFixtures(std::uint32_t s) {
        ShapeSlot& shape = shapes[s];
        const BodySlot& body = bodies[shape.body];
        shape.placed = shape.def.trigger && typeOf(body) != b2_dynamicBody;
        if (!shape.def.enabled || (shape.placed && !enabledOf(body))) return;
        b2FixtureDef fd;
        fd.friction = shape.def.friction;
        fd.restitution = shape.def.bounciness;
        fd.restitutionThreshold = kBounceThreshold / unitsPerMetre;
        fd.isSensor = shape.def.trigger;
        fd.filter.categoryBits = shape.def.category;
        fd.filter.maskBits = shape.def.mask;
        fd.density = 0;  // mass comes from applyMass
        fd.userData.pointer = s;
        switch (shape.kind) {
        case ShapeKind::circle:
            if (shape.radius > 0) {
                b2CircleShape circle;
                circle.m_p = toB2(shape.def.offset);
                circle.m_radius = shape.radius / unitsPerMetre;
                addFixture(shape, fd, circle);
            }
            break;
        case ShapeKind::capsule: addCapsuleFixtures(shape, fd); break;
        case ShapeKind::chain: addChainFixtures(shape, fd); break;
        }
        if (shape.placed) addProxies(s);
        else applyMass(shape.body);
    }

    // --- the placed triggers' tree ---
    b2AABB boxOf(const ShapeSlot& shape, int part, int32 child) const {
        b2AABB box;
        shape.part(part)->ComputeAABB(&box, transformOf(bodies[shape.body]), child);
        return box;
    }
    void addProxies(std::uint32_t s) {
        ShapeSlot& shape = shapes[s];
        shape.placedAt = queries;
        for (int i = 0; i < shape.fixtureCount; ++i)
            for (int32 child = 0; child < shape.owned[i]->GetChildCount(); ++child) {
                int32 id = triggerTree.CreateProxy(boxOf(shape, i, child), nullptr);
                if (static_cast<std::size_t>(id) >= proxyRefs.size()) proxyRefs.resize(static_cast<std::size_t>(id) + 1);
                proxyRefs[static_cast<std::size_t>(id)] = {s, i, child};
                shape.proxies.push_back(id);
            }
    }
    // After a teleport or a kinematic body's move.
    void moveProxies(std::uint32_t s) {
        ShapeSlot& shape = shapes[s];
        shape.placedAt = queries;
        for (int32 id : shape.proxies) {
            const ProxyRef& ref = proxyRefs[static_cast<std::size_t>(id)];
            triggerTree.MoveProxy(id, boxOf(shape, ref.part, ref.child), b2Vec2(0, 0));
        }
    }

    // Box2D ends the fixtures' contacts here, through EndContact.
    void clearFixtures(std::uint32_t s) {
        ShapeSlot& shape = shapes[s];
        if (shape.placed) {
            for (int32 id : shape.proxies) triggerTree.DestroyProxy(id);
            shape.proxies.clear();
            for (auto& part : shape.owned) part.reset();
            shape.fixtureCount = 0;
            return;
        }
        b2Body* body = bodies[shape.body].body;
        for (int i = 0; i < shape.fixtureCount; ++i) {
            body->DestroyFixture(shape.fixtures[i]);
            shape.fixtures[i] = nullptr;
        }
        shape.fixtureCount = 0;
        applyMass(shape.body);
    }

    void rebuildKeepingTouches(std::uint32_t s) {
        holdTouches(s);
        clearFixtures(s);
        buildFixtures(s);
        markDirty(s);
    }

    void setChain(ShapeSlot& shape, std::span<const Vec2> points) {
        shape.chain.clear();
        for (Vec2 p : points) {
            b2Vec2 v = toB2(p + shape.def.offset);
            if (shape.chain.empty() || b2DistanceSquared(v, shape.chain.back()) > b2_linearSlop * b2_linearSlop)
                shape.chain.push_back(v);
        }
    }

    // --- touches ---
    static std::uint64_t pairKey(std::uint32_t s, std::uint32_t t) {
        auto [a, b] = std::minmax(s, t);
        return std::uint64_t{a} << 32 | b;
    }
    Touch* findTouch(std::uint32_t s, std::uint32_t t) {
        auto at = touchAt.find(pairKey(s, t));
        return at == touchAt.end() ? nullptr : &touches[at->second];
    }
    void addTouch(std::uint32_t s, std::uint32_t t, int contacts, bool overlap) {
        auto [a, b] = std::minmax(s, t);
        touchAt[pairKey(a, b)] = static_cast<std::uint32_t>(touches.size());
        touches.push_back({a, b, contacts, overlap, false});
    }
    void removeTouchAt(std::size_t i) {
        touchAt.erase(pairKey(touches[i].a, touches[i].b));
        if (i + 1 < touches.size()) {
            touches[i] = touches.back();
            touchAt[pairKey(touches[i].a, touches[i].b)] = static_cast<std::uint32_t>(i);
        }
        touches.pop_back();
    }
    void holdTouches(std::uint32_t s) {
        for (Touch& t : touches)
            if (t.a == s || t.b == s) t.held = true;
    }
    void forgetTouches(std::uint32_t s) {
        for (std::size_t i = touches.size(); i-- > 0;)
            if (touches[i].a == s || touches[i].b == s) removeTouchAt(i);
    }
    // At the end of a step: pairs held across a rebuild or left without contacts by it end now.
    void releaseHeld() {
        for (std::size_t i = touches.size(); i-- > 0;) {
            touches[i].held = false;
            if (touches[i].apart()) removeTouchAt(i);
        }
    }

    void BeginContact(b2Contact* contact) override {
        std::uint32_t a = shapeIndexOf(contact->GetFixtureA()), b = shapeIndexOf(contact->GetFixtureB());
        if (Touch* touch = findTouch(a, b)) {
            ++touch->contacts;
            return;
        }
        addTouch(a, b, 1, false);
        events.push_back(describe(contact));
    }

    // A pair left without contacts stays until the end of the step (releaseHeld): a ball passing
    // from one edge to the next may end the old edge's contact before it begins the new one.
    void EndContact(b2Contact* contact) override {
        if (Touch* touch = findTouch(shapeIndexOf(contact->GetFixtureA()), shapeIndexOf(contact->GetFixtureB())))
            --touch->contacts;
    }

    ContactBegin describe(b2Contact* contact) const {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        const b2Body* ba = fa->GetBody();
        const b2Body* bb = fb->GetBody();
        ContactBegin e;
        e.userA = shapes[shapeIndexOf(fa)].def.user;
        e.userB = shapes[shapeIndexOf(fb)].def.user;
        e.trigger = fa->IsSensor() || fb->IsSensor();
        int32 count = contact->GetManifold()->pointCount;
        if (e.trigger || count == 0) {
            e.relativeVelocity = fromB2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
            return e;
        }
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        b2Vec2 point(0, 0);
        for (int32 i = 0; i < count; ++i) point += manifold.points[i];
        point *= 1.0f / static_cast<float>(count);
        e.point = fromB2(point);
        e.normal = {manifold.normal.x, manifold.normal.y};
        e.relativeVelocity =
            fromB2(bb->GetLinearVelocityFromWorldPoint(point) - ba->GetLinearVelocityFromWorldPoint(point));
        return e;
    }

    // --- placed triggers ---
    void markDirty(std::uint32_t s) {
        if (shapes[s].placed) moveProxies(s);
        if (shapes[s].dirty) return;
        shapes[s].dirty = true;
        dirty.push_back(s);
    }
    void markBodyDirty(std::uint32_t bodyIndex) {
        for (std::uint32_t s : bodies[bodyIndex].shapes) markDirty(s);
    }

    static bool meet(const ShapeDef& a, const ShapeDef& b) { return (a.category & b.mask) && (b.category & a.mask); }

    bool isPlacedTrigger(const ShapeSlot& shape) const {
        return shape.placed && shape.fixtureCount > 0 && enabledOf(bodies[shape.body]);
    }

    // Another placed trigger's part overlapping the given one.
    struct PlacedQuery {
        Impl& world;
        std::uint32_t shape;
        int part;
        int32 child;
        bool QueryCallback(int32 id) {
            world.testPlaced(shape, part, child, world.proxyRefs[static_cast<std::size_t>(id)]);
            return true;
        }
    };

    void beginSensed(std::uint32_t s, std::uint32_t t, bool placedPair, const BodySlot& a, const BodySlot& b) {
        if (Touch* touch = findTouch(s, t)) {
            (placedPair ? touch->overlap : touch->sensed) = true;
            return;
        }
        addTouch(s, t, 0, placedPair);
        if (!placedPair) findTouch(s, t)->sensed = true;
        ContactBegin e;
        e.userA = shapes[s].def.user;
        e.userB = shapes[t].def.user;
        e.trigger = true;
        e.relativeVelocity = fromB2(velocityOf(b) - velocityOf(a));
        events.push_back(e);
    }

    void testPlaced(std::uint32_t s, int part, int32 child, const ProxyRef& other) {
        const std::uint32_t t = other.shape;
        const ShapeSlot& a = shapes[s];
        const ShapeSlot& b = shapes[t];
        if (a.body == b.body || !isPlacedTrigger(b) || !meet(a.def, b.def)) return;
        const BodySlot& ba = bodies[a.body];
        const BodySlot& bb = bodies[b.body];
        if (Touch* touch = findTouch(s, t); touch && touch->overlap) return;  // another part already met it
        if (!b2TestOverlap(a.part(part), child, b.part(other.part), other.child, transformOf(ba), transformOf(bb))) return;
        beginSensed(s, t, true, ba, bb);
    }

    void refreshOverlaps(std::uint32_t s) {
        for (Touch& t : touches)
            if (t.a == s || t.b == s) t.overlap = false;
        const ShapeSlot& shape = shapes[s];
        if (isPlacedTrigger(shape)) {
            for (int i = 0; i < shape.fixtureCount; ++i)
                for (int32 child = 0; child < shape.owned[i]->GetChildCount(); ++child) {
                    PlacedQuery query{*this, s, i, child};
                    triggerTree.Query(&query, boxOf(shape, i, child));
                }
        }
        for (std::size_t i = touches.size(); i-- > 0;)
            if ((touches[i].a == s || touches[i].b == s) && touches[i].apart()) removeTouchAt(i);
    }

    // --- moving bodies against placed triggers ---
    // Before Box2D's step, where Box2D would update its trigger contacts: every dynamic body's
    // parts query the tree with their boxes (which span the body's last step), and a pair
    // begins when the shapes overlap now or when the part swept through the trigger during
    // that step (a fast ball does not jump over a pickup between two steps).
    struct MovingQuery {
        Impl& world;
        const b2Fixture& fixture;
        int32 child;
        b2Vec2 sweep;  // metres: how far the body moved since the last query, or zero
        std::uint32_t shape;
        bool QueryCallback(int32 id) {
            world.testMoving(*this, world.proxyRefs[static_cast<std::size_t>(id)]);
            return true;
        }
    };

    // A begin found for the body being queried, listed once its parts are all asked.
    struct Pending {
        float when;  // share of the body's last step at which it reached the trigger
        std::uint32_t shape, trigger;
    };
    std::vector<Pending> pending;

    void testMoving(const MovingQuery& q, const ProxyRef& other) {
        const std::uint32_t s = q.shape, t = other.shape;
        const ShapeSlot& b = shapes[t];
        if (!meet(shapes[s].def, b.def)) return;
        if (Touch* touch = findTouch(s, t)) {
            if (!touch->sensed && overlapsNow(q, other)) touch->sensed = true;
            return;
        }
        const bool now = overlapsNow(q, other);
        float when = 1;
        // Only a trigger that stood where it is during the whole of the body's last step can have
        // been passed through (not one placed or moved since, behind the ball).
        if (q.sweep.LengthSquared() > 0 && b.placedAt + 1 < queries) {
            // Where along its last step the part reached the trigger: a pickup passed through
            // between two steps counts, and two entered in one step are listed in the order met.
            if (auto reached = sweptInto(q, other)) when = *reached;
            else if (!now) return;
        } else if (!now) {
            return;
        }
        addTouch(s, t, 0, false);
        findTouch(s, t)->sensed = true;
        pending.push_back({when, s, t});
    }

    // The share of the sweep at which the part first touches the trigger, if it does: the body
    // moved in a straight line, and neither shape can close the gap faster than the whole
    // sweep's length, so each step ahead by the gap over that length stays before the touch.
    std::optional<float> sweptInto(const MovingQuery& q, const ProxyRef& other) const {
        const ShapeSlot& b = shapes[other.shape];
        b2DistanceInput input;
        input.proxyA.Set(b.part(other.part), other.child);
        input.proxyB.Set(q.fixture.GetShape(), q.child);
        input.transformA = transformOf(bodies[b.body]);
        input.useRadii = true;
        const b2Transform end = q.fixture.GetBody()->GetTransform();
        const float length = q.sweep.Length();
        float share = 0;
        for (int i = 0; i < kSweepIterations; ++i) {
            input.transformB = end;
            input.transformB.p -= (1 - share) * q.sweep;
            b2SimplexCache cache;
            cache.count = 0;
            b2DistanceOutput out;
            b2Distance(&out, &cache, &input);
            if (out.distance < kTouching) return share;
            share += out.distance / length;
            if (share > 1) return std::nullopt;
        }
        return std::nullopt;  // grazing it within a hair's breadth: not a touch
    }

    bool overlapsNow(const MovingQuery& q, const ProxyRef& other) const {
        const ShapeSlot& b = shapes[other.shape];
        return b2TestOverlap(q.fixture.GetShape(), q.child, b.part(other.part), other.child,
                             q.fixture.GetBody()->GetTransform(), transformOf(bodies[b.body]));
    }

    void queryMovingBodies() {
        ++queries;
        for (Touch& t : touches) t.sensed = false;
        // Later bodies first, as Box2D reports its newest contacts first: what carries the ball
        // (a ship, a rocket) meets a creature before the ball it carries does.
        for (auto at = dynamic.rbegin(); at != dynamic.rend(); ++at) {
            BodySlot& slot = bodies[*at];
            const b2Body* body = slot.body;
            if (!body->IsEnabled()) continue;
            const b2Vec2 now = body->GetPosition();
            const b2Vec2 sweep = slot.queried ? now - slot.lastQueried : b2Vec2(0, 0);
            slot.lastQueried = now;
            slot.queried = true;
            for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
                for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                    MovingQuery query{*this, *f, child, sweep, shapeIndexOf(f)};
                    triggerTree.Query(&query, f->GetAABB(child));
                }
            std::stable_sort(pending.begin(), pending.end(), [](const Pending& x, const Pending& y) {
                return x.when != y.when ? x.when < y.when : x.trigger < y.trigger;
            });
            for (const Pending& p : pending) {
                ContactBegin e;
                e.userA = shapes[p.shape].def.user;
                e.userB = shapes[p.trigger].def.user;
                e.trigger = true;
                e.relativeVelocity = fromB2(velocityOf(bodies[shapes[p.trigger].body]) - body->GetLinearVelocity());
                events.push_back(e);
            }
            pending.clear();
        }
        for (std::size_t i = touches.size(); i-- > 0;)
            if ((shapes[touches[i].a].placed || shapes[touches[i].b].placed) && touches[i].apart()) removeTouchAt(i);
    }

    static void setListed(std::vector<std::uint32_t>& list, std::uint32_t b, bool on) {
        auto at = std::lower_bound(list.begin(), list.end(), b);
        const bool listed = at != list.end() && *at == b;
        if (on && !listed) list.insert(at, b);
        if (!on && listed) list.erase(at);
    }
    void setKind(std::uint32_t b, BodyType type) {
        setListed(kinematic, b, type == BodyType::kinematicBody);
        setListed(dynamic, b, type == BodyType::dynamicBody);
    }

    void trackPlacedTriggers() {
        for (std::uint32_t i : kinematic) {
            const b2Body* body = bodies[i].body;
            if (body->IsEnabled() && (body->GetLinearVelocity().LengthSquared() > 0 || body->GetAngularVelocity() != 0))
                markBodyDirty(i);
        }
        for (std::uint32_t s : dirty) {
            shapes[s].dirty = false;
            if (shapes[s].alive) refreshOverlaps(s);
        }
        dirty.clear();
    }

    // --- shapes ---
    std::uint32_t newShape(BodyId bodyId, const ShapeDef& def, ShapeKind kind) {
        std::uint32_t b = bodyIndex(bodyId);
        std::uint32_t s = allocate(shapes, freeShapes);
        ShapeSlot& shape = shapes[s];
        shape.alive = true;
        shape.body = b;
        shape.kind = kind;
        shape.def = def;
        bodies[b].shapes.push_back(s);
        return s;
    }
    ShapeId finishShape(std::uint32_t s) {
        buildFixtures(s);
        markDirty(s);
        return {s, shapes[s].generation};
    }
    void freeShape(std::uint32_t s) {
        forgetTouches(s);
        ShapeSlot& shape = shapes[s];
        shape.alive = false;
        shape.fixtureCount = 0;
        shape.chain.clear();
        shape.oneSided = false;
        shape.placed = false;
        bumpGeneration(shape.generation);
        freeShapes.push_back(s);
    }
};

PhysicsWorld::PhysicsWorld(float unitsPerMetre, Vec2 gravity) : impl_(std::make_unique<Impl>(unitsPerMetre, gravity)) {}

PhysicsWorld::~PhysicsWorld() = default;

// --- bodies ---

BodyId PhysicsWorld::createBody(const BodyDef& def) {
    b2BodyDef bd;
    bd.type = toB2(def.type);
    bd.position = impl_->toB2(def.position);
    bd.angle = def.angleDeg * kDegToRad;
    bd.gravityScale = def.gravityScale;
    bd.linearDamping = def.linearDamping;
    bd.fixedRotation = def.fixedRotation;
    bd.bullet = def.bullet;
    std::uint32_t b = Impl::allocate(impl_->bodies, impl_->freeBodies);
    BodySlot& slot = impl_->bodies[b];
    slot.def = bd;
    slot.xf.Set(bd.position, bd.angle);
    slot.body = def.type == BodyType::staticBody ? nullptr : impl_->world.CreateBody(&bd);
    slot.alive = true;
    slot.mass = def.mass;
    slot.user = def.user;
    impl_->applyMass(b);
    impl_->setKind(b, def.type);
    return {b, slot.generation};
}

void PhysicsWorld::destroyBody(BodyId body) {
    std::uint32_t b = impl_->bodyIndex(body);
    BodySlot& slot = impl_->bodies[b];
    for (std::uint32_t s : slot.shapes)
        if (impl_->shapes[s].placed) impl_->clearFixtures(s);
    if (slot.body) impl_->world.DestroyBody(slot.body);  // ends the contacts while the shapes are still known
    for (std::uint32_t s : slot.shapes) impl_->freeShape(s);
    slot.shapes.clear();
    slot.body = nullptr;
    slot.alive = false;
    impl_->setListed(impl_->kinematic, b, false);
    impl_->setListed(impl_->dynamic, b, false);
    slot.queried = false;
    bumpGeneration(slot.generation);
    impl_->freeBodies.push_back(b);
}

bool PhysicsWorld::contains(BodyId body) const {
    return body.index < impl_->bodies.size() && impl_->bodies[body.index].alive &&
           impl_->bodies[body.index].generation == body.generation;
}

void* PhysicsWorld::user(BodyId body) const { return impl_->bodies[impl_->bodyIndex(body)].user; }

Vec2 PhysicsWorld::position(BodyId body) const {
    return impl_->fromB2(Impl::transformOf(impl_->bodies[impl_->bodyIndex(body)]).p);
}

BodyState PhysicsWorld::state(BodyId body) const {
    const BodySlot& slot = impl_->bodies[impl_->bodyIndex(body)];
    return {impl_->fromB2(Impl::transformOf(slot).p), Impl::angleOf(slot) / kDegToRad, impl_->fromB2(Impl::velocityOf(slot))};
}

void PhysicsWorld::setPosition(BodyId body, Vec2 position) {
    BodySlot& slot = impl_->bodies[impl_->bodyIndex(body)];
    Impl::teleport(slot, impl_->toB2(position), Impl::angleOf(slot));
    slot.queried = false;  // a teleport sweeps through nothing
    impl_->markBodyDirty(body.index);
}

float PhysicsWorld::angle(BodyId body) const { return Impl::angleOf(impl_->bodies[impl_->bodyIndex(body)]) / kDegToRad; }

void PhysicsWorld::setAngle(BodyId body, float angleDeg) {
    BodySlot& slot = impl_->bodies[impl_->bodyIndex(body)];
    Impl::teleport(slot, Impl::transformOf(slot).p, angleDeg * kDegToRad);
    slot.queried = false;
    impl_->markBodyDirty(body.index);
}

Vec2 PhysicsWorld::velocity(BodyId body) const {
    return impl_->fromB2(Impl::velocityOf(impl_->bodies[impl_->bodyIndex(body)]));
}

void PhysicsWorld::setVelocity(BodyId body, Vec2 velocity) {
    // Fixed bodies keep still; one not made in Box2D has nothing to tell.
    if (b2Body* b = impl_->bodies[impl_->bodyIndex(body)].body) b->SetLinearVelocity(impl_->toB2(velocity));
}

float PhysicsWorld::gravityScale(BodyId body) const {
    const BodySlot& slot = impl_->bodies[impl_->bodyIndex(body)];
    return slot.body ? slot.body->GetGravityScale() : slot.def.gravityScale;
}

void PhysicsWorld::setGravityScale(BodyId body, float scale) {
    BodySlot& slot = impl_->bodies[impl_->bodyIndex(body)];
    if (slot.body) slot.body->SetGravityScale(scale);
    else slot.def.gravityScale = scale;
}

BodyType PhysicsWorld::type(BodyId body) const {
    switch (Impl::typeOf(impl_->bodies[impl_->bodyIndex(body)])) {
    case b2_staticBody: return BodyType::staticBody;
    case b2_kinematicBody: return BodyType::kinematicBody;
    case b2_dynamicBody: break;
    }
    return BodyType::dynamicBody;
}

void PhysicsWorld::setType(BodyId body, BodyType type) {
    std::uint32_t b = impl_->bodyIndex(body);
    if (Impl::typeOf(impl_->bodies[b]) == toB2(type)) return;
    b2Body* b2 = impl_->madeBody(b);
    // Box2D drops the body's contacts and makes them again in the next step: hold the pairs.
    // Triggers move into Box2D when the body becomes dynamic, and out of it when it stops being so.
    const bool wasDynamic = b2->GetType() == b2_dynamicBody;
    const bool crosses = wasDynamic != (type == BodyType::dynamicBody);
    for (std::uint32_t s : impl_->bodies[b].shapes) {
        impl_->holdTouches(s);
        if (crosses && impl_->shapes[s].def.trigger) impl_->clearFixtures(s);
    }
    b2->SetType(toB2(type));
    if (crosses)
        for (std::uint32_t s : impl_->bodies[b].shapes)
            if (impl_->shapes[s].def.trigger) impl_->buildFixtures(s);
    impl_->setKind(b, type);
    impl_->bodies[b].queried = false;
    impl_->applyMass(b);
    impl_->markBodyDirty(b);
}

void PhysicsWorld::applyImpulse(BodyId body, Vec2 impulse) {
    // Only dynamic bodies take impulses, and those are made in Box2D.
    if (b2Body* b = impl_->bodies[impl_->bodyIndex(body)].body) b->ApplyLinearImpulseToCenter(impl_->toB2(impulse), true);
}

void PhysicsWorld::setBodyEnabled(BodyId body, bool enabled) {
    std::uint32_t b = impl_->bodyIndex(body);
    BodySlot& slot = impl_->bodies[b];
    if (Impl::enabledOf(slot) == enabled) return;
    slot.def.enabled = enabled;
    if (slot.body) slot.body->SetEnabled(enabled);  // disabling ends the body's Box2D contacts
    impl_->bodies[b].queried = false;
    if (enabled) {
        for (std::uint32_t s : impl_->bodies[b].shapes)
            if (impl_->shapes[s].placed) impl_->buildFixtures(s);
        impl_->markBodyDirty(b);
    } else {
        for (std::uint32_t s : impl_->bodies[b].shapes) {
            if (impl_->shapes[s].placed) impl_->clearFixtures(s);  // out of the trigger tree
            impl_->forgetTouches(s);
        }
    }
}

// --- shapes ---

ShapeId PhysicsWorld::addCircle(BodyId body, const ShapeDef& def, float radius) {
    std::uint32_t s = impl_->newShape(body, def, ShapeKind::circle);
    impl_->shapes[s].radius = radius;
    return impl_->finishShape(s);
}

ShapeId PhysicsWorld::addChain(BodyId body, const ShapeDef& def, std::span<const Vec2> points, bool oneSided) {
    std::uint32_t s = impl_->newShape(body, def, ShapeKind::chain);
    impl_->shapes[s].oneSided = oneSided;
    impl_->setChain(impl_->shapes[s], points);
    return impl_->finishShape(s);
}

ShapeId PhysicsWorld::addCapsule(BodyId body, const ShapeDef& def, Vec2 size, CapsuleDirection direction) {
    std::uint32_t s = impl_->newShape(body, def, ShapeKind::capsule);
    impl_->shapes[s].size = size;
    impl_->shapes[s].direction = direction;
    return impl_->finishShape(s);
}

void PhysicsWorld::destroyShape(ShapeId shape) {
    std::uint32_t s = impl_->shapeIndex(shape);
    impl_->clearFixtures(s);
    std::vector<std::uint32_t>& onBody = impl_->bodies[impl_->shapes[s].body].shapes;
    onBody.erase(std::find(onBody.begin(), onBody.end(), s));
    impl_->freeShape(s);
}

bool PhysicsWorld::contains(ShapeId shape) const {
    return shape.index < impl_->shapes.size() && impl_->shapes[shape.index].alive &&
           impl_->shapes[shape.index].generation == shape.generation;
}

void* PhysicsWorld::user(ShapeId shape) const { return impl_->shapes[impl_->shapeIndex(shape)].def.user; }

void PhysicsWorld::setChainPoints(ShapeId chain, std::span<const Vec2> points) {
    std::uint32_t s = impl_->shapeOfKind(chain, ShapeKind::chain, "chain");
    impl_->setChain(impl_->shapes[s], points);
    impl_->rebuildKeepingTouches(s);
}

void PhysicsWorld::setCircleRadius(ShapeId circle, float radius) {
    std::uint32_t s = impl_->shapeOfKind(circle, ShapeKind::circle, "circle");
    impl_->shapes[s].radius = radius;
    impl_->rebuildKeepingTouches(s);
}

void PhysicsWorld::setCapsuleSize(ShapeId capsule, Vec2 size) {
    std::uint32_t s = impl_->shapeOfKind(capsule, ShapeKind::capsule, "capsule");
    impl_->shapes[s].size = size;
    impl_->rebuildKeepingTouches(s);
}

void PhysicsWorld::setTrigger(ShapeId shape, bool trigger) {
    std::uint32_t s = impl_->shapeIndex(shape);
    if (impl_->shapes[s].def.trigger == trigger) return;
    impl_->shapes[s].def.trigger = trigger;
    impl_->clearFixtures(s);
    impl_->forgetTouches(s);
    impl_->buildFixtures(s);
    impl_->markDirty(s);
}

void PhysicsWorld::setBounciness(ShapeId shape, float bounciness) {
    std::uint32_t s = impl_->shapeIndex(shape);
    ShapeSlot& slot = impl_->shapes[s];
    slot.def.bounciness = bounciness;
    if (slot.placed) return;  // a placed trigger has no Box2D fixture and pushes nothing
    for (int i = 0; i < slot.fixtureCount; ++i) slot.fixtures[i]->SetRestitution(bounciness);
    const b2Body* body = impl_->bodies[slot.body].body;
    if (!body) return;  // not made in Box2D yet: no contacts
    // Box2D mixes the bounciness into each contact when the contact is made.
    for (const b2ContactEdge* e = body->GetContactList(); e; e = e->next)
        if (shapeIndexOf(e->contact->GetFixtureA()) == s || shapeIndexOf(e->contact->GetFixtureB()) == s)
            e->contact->ResetRestitution();
}

void PhysicsWorld::setLayers(ShapeId shape, std::uint16_t category, std::uint16_t mask) {
    std::uint32_t s = impl_->shapeIndex(shape);
    ShapeSlot& slot = impl_->shapes[s];
    if (slot.def.category == category && slot.def.mask == mask) return;
    slot.def.category = category;
    slot.def.mask = mask;
    // Made again, so that Box2D pairs it anew before the next step; pairs that still meet go on.
    impl_->rebuildKeepingTouches(s);
}

void PhysicsWorld::setShapeEnabled(ShapeId shape, bool enabled) {
    std::uint32_t s = impl_->shapeIndex(shape);
    if (impl_->shapes[s].def.enabled == enabled) return;
    impl_->shapes[s].def.enabled = enabled;
    if (enabled) {
        impl_->buildFixtures(s);
        impl_->markDirty(s);
    } else {
        impl_->clearFixtures(s);
        impl_->forgetTouches(s);
    }
}

// --- stepping ---

void PhysicsWorld::step(float dt) {
    impl_->events.clear();
    impl_->queryMovingBodies();
    impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    impl_->trackPlacedTriggers();
    impl_->releaseHeld();
}

const std::vector<ContactBegin>& PhysicsWorld::events() const { return impl_->events; }
