// Physics as scripts see it: bodies following objects, contacts reaching components.
#include "platform/Fields.h"
#include "platform/Engine.h"
#include "platform/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 0.02f;  // one physics step per frame
constexpr float kRadius = 20;
constexpr float kBallGravityScale = 10;  // 1000 units/s^2 with the default gravity

// Records the contacts its object gets; `onTrigger` and `onCollision` act on them.
class Probe final : public Component {
public:
    // The pointers are not owned and outlive nothing: once the other object is destroyed its entry
    // may only be counted, not followed. The tests that destroy objects look at the size of this
    // list alone.
    std::vector<Collider*> triggers;
    std::vector<Collision> collisions;
    std::function<void(Collider&)> onTrigger;
    std::function<void(const Collision&)> onCollision;

    // The contact is recorded before the hook runs, so a hook that reads this list already finds
    // the contact it is being told about. An empty hook is skipped, which is the usual state of a
    // probe.
    void OnTriggerEnter(Collider& other) override {
        triggers.push_back(&other);
        if (onTrigger) onTrigger(other);
    }
    // Same order as for triggers: the record comes first. A hook can therefore tell a first hit
    // from a later one by the list's size, 1 on the first call and 2 on the second.
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        if (onCollision) onCollision(c);
    }
};

// An engine with physics and the objects of the game, made in code.
struct Scene {
    Engine engine{INKROLL_TEST_CONTENT_DIR};
    PhysicsSystem physics{engine};  // declared after the engine: it goes first

    // The quotient is rounded because a float division such as 0.2 / 0.02 may land just under 10,
    // and truncating it would lose a frame. run(kFrame) is exactly one step and run(1) is fifty.
    void run(float seconds) {
        for (long i = 0; i < std::lround(seconds / kFrame); ++i) engine.frame(kFrame);
    }

    // With a gravityScale of 0 the ball floats where it is put, which the trigger tests use to
    // keep distances fixed. The default makes it fall 1000 * t * t / 2 units, about 500 in the
    // first second.
    GameObject& ball(Vec2 at, float gravityScale = kBallGravityScale) {
        GameObject& o = engine.createObject("ball");
        o.transform().setPosition(at);
        o.addComponent<Rigidbody2D>().gravityScale = gravityScale;
        o.addComponent<CircleCollider2D>().radius = kRadius;
        o.addComponent<Probe>();
        return o;
    }

    // A drawn line: no Rigidbody2D, so it gets a fixed body.
    GameObject& line(std::vector<Vec2> points) {
        GameObject& o = engine.createObject("line");
        o.addComponent<EdgeCollider2D>().setPoints(std::move(points));
        o.addComponent<Probe>();
        return o;
    }

    // A pickup or a cloud: a trigger circle, fixed or kinematic.
    GameObject& placedTrigger(Vec2 at, bool kinematic = false, float radius = 30) {
        GameObject& o = engine.createObject("trigger");
        o.transform().setPosition(at);
        if (kinematic) o.addComponent<Rigidbody2D>().isKinematic = true;
        auto& c = o.addComponent<CircleCollider2D>();
        c.radius = radius;
        c.isTrigger = true;
        o.addComponent<Probe>();
        return o;
    }
};

// Neither this nor body() checks for null, so the object must carry the component. The three
// makers in Scene each add a Probe, but line() and a placedTrigger that is not kinematic have no
// Rigidbody2D to ask for.
Probe& probe(GameObject& o) { return *o.getComponent<Probe>(); }
Rigidbody2D& body(GameObject& o) { return *o.getComponent<Rigidbody2D>(); }
Vec2 at(GameObject& o) { return o.transform().position().xy(); }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// ---------------------------------------------------------------------------------------------
// Bodies follow their objects

TEST(Physics, ballFallsOntoALineAndRollsDownIt) {
    Scene s;
    GameObject& slope = s.line({{-200, 0}, {600, -200}, {2000, -550}});
    GameObject& b = s.ball({0, 100});
    // Four seconds are enough to pass the bend at x = 600. The check on x has to come first,
    // because the distance below is measured against the second stretch of the line and means
    // nothing while the ball is still on the first.
    s.run(4);
    Vec2 p = at(b);
    ASSERT_GT(p.x, 700) << "rolled down to the right";
    // The unit direction of the second stretch, (2000, -550) - (600, -200). Turned a quarter left
    // it gives the normal, about (0.24, 0.97), which points up; projecting the ball's offset from
    // a point of the line onto it gives the height above the line, which has to equal the radius.
    Vec2 along = Vec2{1400, -350} / Vec2{1400, -350}.length();
    Vec2 normal{-along.y, along.x};
    EXPECT_NEAR(dot(p - Vec2{600, -200}, normal), kRadius, 1.5f) << "on the line, not in it or above it";
    EXPECT_GT(dot(body(b).velocity, along), 500) << "the velocity is copied back";
    EXPECT_NEAR(dot(body(b).velocity, normal), 0, 5);
    // The angle adds up over whole turns and is not wrapped. A circle of radius 20 is about 126
    // units round, so 700 units of rolling make more than five turns, and the limit of one turn
    // leaves room for sliding.
    EXPECT_LT(b.transform().rotation(), -360) << "it rolls, clockwise";
    EXPECT_EQ(probe(b).collisions.size(), 1u) << "one begin for the whole roll";
    EXPECT_EQ(probe(slope).collisions.size(), 1u);
}

// Box2D limits how far a body may travel in one step. This speed asks for 20000 * 0.02 = 400 units
// in a single step, and both the distance and the speed have to come through uncut.
TEST(Physics, aFastBodyKeepsItsSpeed) {
    Scene s;
    GameObject& b = s.ball({0, 0}, 0);
    body(b).velocity = {20000, 0};
    s.run(kFrame);
    EXPECT_NEAR(at(b).x, 400, 0.5f);
    EXPECT_NEAR(body(b).velocity.x, 20000, 1);
}

TEST(Physics, movedTransformsTeleportTheirBodies) {
    Scene s;
    GameObject& b = s.ball({0, 0}, 0);
    body(b).velocity = {100, 0};
    GameObject& pickup = s.placedTrigger({0, 500});
    s.run(0.2f);
    ASSERT_TRUE(probe(b).triggers.empty());

    // The ball had drifted to x = 20 by now. One step at 100 units/s adds 2 to the new place,
    // hence 502; a step that went on from the old place would give 22.
    b.transform().setPosition(Vec2{500, 500});
    s.run(kFrame);
    EXPECT_NEAR(at(b).x, 502, 0.01f) << "from the new place, at the kept velocity";
    EXPECT_NEAR(at(b).y, 500, 0.01f);
    ASSERT_EQ(probe(b).triggers.size(), 0u) << "the pickup is still elsewhere";

    // The ball moves another 2 units in the step that follows, far less than the 50 units at which
    // the two circles touch, so they still overlap when the step looks for contacts.
    pickup.transform().setPosition(at(b));  // a fixed body follows its object too
    s.run(kFrame);
    EXPECT_EQ(probe(b).triggers.size(), 1u);
    EXPECT_EQ(probe(pickup).triggers.size(), 1u);
}

TEST(Physics, changesMadeByScriptsActAtTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(GameObject& ball, GameObject& line)> change;
        // Both bounds are inclusive and checked after the second run. A row that cares about one
        // side only puts 1e9 or -1e9 on the other: a ball that lost its line falls about 500 units
        // in that second, well past -100.
        float lowest, highest;  // where the ball's centre ends
    } cases[] = {
        {"nothing", [](GameObject&, GameObject&) {}, kRadius - 1.5f, kRadius + 1.5f},
        {"line turned trigger", [](GameObject&, GameObject& l) { l.getComponent<EdgeCollider2D>()->isTrigger = true; }, -1e9f, -100},
        {"line collider disabled", [](GameObject&, GameObject& l) { l.getComponent<EdgeCollider2D>()->setEnabled(false); }, -1e9f, -100},
        {"line deactivated", [](GameObject&, GameObject& l) { l.setActive(false); }, -1e9f, -100},
        {"line destroyed", [](GameObject&, GameObject& l) { l.engine().destroy(l); }, -1e9f, -100},
        {"line shortened to a point", [](GameObject&, GameObject& l) { l.getComponent<EdgeCollider2D>()->setPoints({{0, 0}}); }, -1e9f, -100},
        {"line moved down", [](GameObject&, GameObject& l) { l.transform().setPosition(Vec2{0, -300}); }, -300 + kRadius - 1.5f, -300 + kRadius + 1.5f},
        {"ball radius doubled", [](GameObject& b, GameObject&) { b.getComponent<CircleCollider2D>()->radius *= 2; }, 2 * kRadius - 1.5f, 2 * kRadius + 1.5f},
        {"ball scaled twice", [](GameObject& b, GameObject&) { b.transform().localScale = {2, 2, 1}; }, 2 * kRadius - 1.5f, 2 * kRadius + 1.5f},
        {"gravity reversed", [](GameObject& b, GameObject&) { body(b).gravityScale = -kBallGravityScale; }, 400, 1e9f},
        {"ball kinematic, line gone", [](GameObject& b, GameObject& l) {
             // The ball keeps its rest height here because a kinematic body feels no gravity. With
             // the line gone nothing else could hold it, so a switch that came too late would show
             // as a fall.
             body(b).isKinematic = true;
             l.setActive(false);
         }, kRadius - 1.5f, kRadius + 1.5f},
        {"ball thrown up", [](GameObject& b, GameObject&) { body(b).addImpulse({0, 3000}); }, 1000, 1e9f},
    };
    for (const Case& c : cases) {
        Scene s;
        GameObject& l = s.line({{-300, 0}, {300, 0}});
        GameObject& b = s.ball({0, 100});
        // The first second lets the ball settle: the 80 units from y = 100 down to the rest height
        // of 20 take 0.4 s. The change then meets a resting contact, and the next second is long
        // enough even for the line moved 300 units down, a fall of about 0.77 s.
        s.run(1);
        c.change(b, l);
        s.run(1);
        EXPECT_GE(at(b).y, c.lowest) << c.name;
        EXPECT_LE(at(b).y, c.highest) << c.name;
    }
}

// A fixed collider (a placed pickup) follows every change of its own fields and its object's,
// whichever comes: a trigger 100 units from a resting ball reaches it only after the change.
TEST(Physics, fixedTriggerFollowsItsFieldsAndTransform) {
    // The trigger's centre is 100 units from the ball's and the radii add up to 30 + 20 = 50, so
    // they start 50 apart. Each row closes that gap through one path: a radius of 90 reaches 110
    // with the ball's 20, and a scale of 4 makes the radius 120.
    struct Case {
        const char* name;
        std::function<void(GameObject& trigger)> change;
    } cases[] = {
        {"offset", [](GameObject& t) { t.getComponent<CircleCollider2D>()->offset = {-100, 0}; }},
        {"radius", [](GameObject& t) { t.getComponent<CircleCollider2D>()->radius = 90; }},
        {"scale", [](GameObject& t) { t.transform().localScale = {4, 4, 1}; }},
        {"rotation, with an offset", [](GameObject& t) {
             // The offset turns with the object. By itself (0, 100) would put the circle at (100,
             // 100), still about 141 units from the ball; turned 90 degrees it becomes (-100, 0)
             // and lands on the ball, so the rotation is what makes them meet.
             t.getComponent<CircleCollider2D>()->offset = {0, 100};
             t.transform().localRotation = 90;
         }},
        {"position", [](GameObject& t) { t.transform().localPosition = {0, 0, 0}; }},
    };
    for (const Case& c : cases) {
        Scene s;
        GameObject& b = s.ball({0, 0}, 0);
        GameObject& trigger = s.placedTrigger({100, 0}, false, 30);
        s.run(0.2f);
        // Ten quiet steps come first, so that the begin counted later can come from nothing but
        // the change, applied to a body the world already knows.
        ASSERT_TRUE(probe(b).triggers.empty()) << c.name;
        c.change(trigger);
        s.run(kFrame);
        EXPECT_EQ(probe(b).triggers.size(), 1u) << c.name;
    }
}

// A line turned one-sided under a resting ball keeps it when its solid side faces up (drawn
// right to left) and lets it fall through otherwise.
TEST(Physics, lineTurnedOneSidedHoldsOnlyFromItsSolidSide) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        bool held;
    } cases[] = {
        {"drawn right to left", {{300, 0}, {-300, 0}}, true},
        {"drawn left to right", {{-300, 0}, {300, 0}}, false},
    };
    for (const Case& c : cases) {
        Scene s;
        GameObject& l = s.line(c.points);
        GameObject& b = s.ball({0, 100});
        s.run(1);
        // Both directions hold the ball while the line is solid from both sides. This check makes
        // sure that the fall seen later comes from the switch to one-sided and not from a ball
        // that had missed the line.
        ASSERT_NEAR(at(b).y, kRadius, 1.5f) << c.name;
        l.getComponent<EdgeCollider2D>()->oneSided = true;
        s.run(1);
        if (c.held) EXPECT_NEAR(at(b).y, kRadius, 1.5f) << c.name;
        else EXPECT_LT(at(b).y, -100) << c.name;
    }
}

// A collider meets another only when each one's mask holds the other's layer. A big pickup on
// layer 2 holds a ball and, apart from it, a cloud on layer 0; who begins follows the masks,
// and a layer changed at run time acts at the next step.
TEST(Physics, layersDecideWhoMeetsWhom) {
    struct Case {
        const char* name;
        int ballLayer;
        // One bit for each layer the pickup meets: 1 << 1 is layer 1 alone, while 1 << 1 | 1 is 3,
        // layers 0 and 1, as the shift binds tighter than the or.
        int pickupMask;
        bool ballMeetsPickup, cloudMeetsPickup;
    } cases[] = {
        {"pickup meeting layer 1, ball on it", 1, 1 << 1, true, false},
        {"pickup meeting layer 1, ball on layer 0", 0, 1 << 1, false, false},
        {"pickup meeting layers 0 and 1", 0, 1 << 1 | 1, true, true},
    };
    // Counts the begins with one particular object by comparing addresses, so contacts with the
    // third object do not blur the result. It follows the recorded pointers, which is fine here as
    // nothing is destroyed.
    auto touched = [](GameObject& o, GameObject& other) {
        const auto& t = probe(o).triggers;
        return std::count_if(t.begin(), t.end(), [&](Collider* c) { return &c->gameObject() == &other; });
    };
    for (const Case& c : cases) {
        Scene s;
        GameObject& b = s.ball({0, 0}, 0);
        b.getComponent<CircleCollider2D>()->layer = c.ballLayer;
        // The pickup covers x from -50 to 450, which takes in both the ball, -20 to 20, and the
        // cloud, 370 to 430. Those two are 350 units apart, so what they do to the pickup is
        // decided by the layers alone.
        GameObject& pickup = s.placedTrigger({200, 0}, false, 250);
        pickup.getComponent<CircleCollider2D>()->layer = 2;
        pickup.getComponent<CircleCollider2D>()->layerMask = c.pickupMask;
        GameObject& cloud = s.placedTrigger({400, 0});
        s.run(0.1f);
        EXPECT_EQ(touched(b, pickup), c.ballMeetsPickup ? 1 : 0) << c.name;
        EXPECT_EQ(touched(pickup, b), c.ballMeetsPickup ? 1 : 0) << c.name;
        EXPECT_EQ(touched(cloud, pickup), c.cloudMeetsPickup ? 1 : 0) << c.name;
        EXPECT_EQ(touched(b, cloud), 0) << c.name << ": the cloud is apart from the ball";
        // Just the row with the ball on layer 0 and a mask for layer 1 goes on from here. Its ball
        // has overlapped the pickup all the time without a begin; the new layer alone has to bring
        // one.
        if (c.ballMeetsPickup) continue;
        b.getComponent<CircleCollider2D>()->layer = 1;
        s.run(kFrame);
        EXPECT_EQ(touched(b, pickup), 1) << c.name << ", then the ball moved to layer 1";
    }
}

// Drives its body the way a ball script does, from FixedUpdate.
class Pusher final : public Component {
public:
    void FixedUpdate() override { getComponent<Rigidbody2D>()->velocity = {100, 0}; }
};

TEST(Physics, velocitySetInFixedUpdateActsInThatStep) {
    Scene s;
    GameObject& b = s.ball({0, 0}, 0);
    b.addComponent<Pusher>();
    // A single frame already moves the ball 100 * 0.02 = 2 units. If FixedUpdate ran after the
    // step, the ball would still be at 0 here. Ten more frames then bring it to 22.
    s.run(kFrame);
    EXPECT_NEAR(at(b).x, 2, 0.01f);
    s.run(10 * kFrame);
    EXPECT_NEAR(at(b).x, 22, 0.01f);
}

TEST(Physics, nothingMovesOrMeetsAtTimeScaleZero) {
    Scene s;
    GameObject& b = s.ball({0, 0}, 0);
    body(b).velocity = {300, 0};
    // The trigger overlaps the ball from the start, so a step taken in spite of the zero time
    // scale would show as a begin as well as a movement.
    s.placedTrigger({0, 0});
    s.engine.time.timeScale = 0;
    s.run(1);
    EXPECT_EQ(at(b).x, 0);
    EXPECT_EQ(body(b).velocity.x, 300);
    EXPECT_TRUE(probe(b).triggers.empty());

    s.engine.time.timeScale = 1;
    // The first step after the pause goes 300 * 0.02 = 6 units. A second's worth of frames passed
    // while time stood still, and none of that may be made up for now, or the ball would be much
    // further on.
    s.run(kFrame);
    EXPECT_NEAR(at(b).x, 6, 0.01f);
    EXPECT_EQ(probe(b).triggers.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Contacts

TEST(Physics, contactReachesEveryEnabledComponentOfBothObjectsAfterTheStep) {
    Scene s;
    GameObject& ground = s.line({{-200, 0}, {200, 0}});
    GameObject& b = s.ball({50, 200});
    Probe& second = b.addComponent<Probe>();
    Probe& disabled = b.addComponent<Probe>();
    disabled.setEnabled(false);
    Vec2 velocitySeen, positionSeen;
    // What the script sees during delivery is kept and compared below without tolerance. The two
    // can be equal only if the step's results were already copied to the object, and the loop
    // stops on the frame of the hit so that no later step changes them.
    probe(b).onCollision = [&](const Collision&) {
        velocitySeen = body(b).velocity;
        positionSeen = at(b);
    };
    // The fall of 180 units takes about 0.6 s. The limit of 100 frames keeps a missing contact
    // from looping for ever; the size check after the loop then reports it.
    for (int i = 0; i < 100 && probe(b).collisions.empty(); ++i) s.engine.frame(kFrame);

    ASSERT_EQ(probe(b).collisions.size(), 1u);
    EXPECT_EQ(second.collisions.size(), 1u);
    EXPECT_TRUE(disabled.collisions.empty());
    ASSERT_EQ(probe(ground).collisions.size(), 1u);
    EXPECT_TRUE(probe(b).triggers.empty());
    EXPECT_EQ(velocitySeen, body(b).velocity) << "delivered after the step was copied back";
    EXPECT_EQ(positionSeen, at(b));

    // Each side gets its own view of one hit: the object and collider named are the other one's,
    // and the normal and relative velocity are turned round to match.
    const Collision& seenByBall = probe(b).collisions.front();
    const Collision& seenByLine = probe(ground).collisions.front();
    EXPECT_EQ(seenByBall.gameObject, &ground);
    EXPECT_EQ(seenByBall.collider, ground.getComponent<EdgeCollider2D>());
    EXPECT_EQ(seenByLine.gameObject, &b);
    EXPECT_EQ(seenByLine.collider, b.getComponent<CircleCollider2D>());
    EXPECT_NEAR(seenByBall.point.x, 50, 1);
    EXPECT_NEAR(seenByBall.point.y, 0, 2);
    EXPECT_NEAR(seenByBall.normal.y, -1, 1e-3f) << "from the ball towards the line";
    EXPECT_NEAR(seenByLine.normal.y, 1, 1e-3f);
    // Falling 180 units at 1000 units/s^2 ends at 600 units/s.
    EXPECT_NEAR(seenByBall.relativeVelocity.y, 600, 60) << "the line's velocity minus the ball's";
    EXPECT_NEAR(seenByLine.relativeVelocity.y, -600, 60);
}

TEST(Physics, placedTriggersMeetEachOtherButNeverAFixedLine) {
    struct Case {
        const char* name;
        bool kinematicCloud;
        bool line;
        std::size_t begins;
    } cases[] = {
        {"pickup on a fixed cloud", false, false, 1},
        {"pickup on a kinematic cloud", true, false, 1},
        {"pickup on a drawn line", false, true, 0},
    };
    for (const Case& c : cases) {
        Scene s;
        GameObject& pickup = s.placedTrigger({0, 0});
        GameObject& other = c.line ? s.line({{-100, 10}, {100, 10}}) : s.placedTrigger({20, 10}, c.kinematicCloud);
        // The shapes overlap from the first step: the circles' centres are about 22 units apart
        // with radii of 30, and the line runs 10 units from the pickup's centre. Twenty steps are
        // run so that a begin repeated while they stay together would be counted too.
        s.run(0.4f);
        EXPECT_EQ(probe(pickup).triggers.size(), c.begins) << c.name;
        EXPECT_EQ(probe(other).triggers.size(), c.begins) << c.name;
    }
}

TEST(Physics, removingObjectsInsideOnTriggerEnterIsSafeAndCollectsOnce) {
    enum class Who { pickup, ball };
    struct Case {
        const char* name;
        Who acts;
        bool destroy;  // else deactivate
    } cases[] = {
        {"pickup destroys itself", Who::pickup, true},
        {"pickup deactivates itself", Who::pickup, false},
        {"ball destroys the pickup", Who::ball, true},
        {"ball deactivates the pickup", Who::ball, false},
    };
    for (const Case& c : cases) {
        Scene s;
        GameObject& pickup = s.placedTrigger({0, 0}, false, 60);
        // Two balls in the pickup from the same step on, apart from each other.
        GameObject& left = s.ball({-30, 0}, 0);
        GameObject& right = s.ball({30, 0}, 0);
        auto take = [&] {
            if (c.destroy) s.engine.destroy(pickup);
            else pickup.setActive(false);
        };
        int pickupBegins = 0;  // counted here: a destroyed pickup is gone after its frame
        // In the rows where a ball acts, the pickup may or may not have heard of the contact
        // before it was taken, depending on which side is told first. That is why its count is
        // checked as at most one there, and as exactly one where it acts itself.
        probe(pickup).onTrigger = [&](Collider&) {
            ++pickupBegins;
            if (c.acts == Who::pickup) take();
        };
        if (c.acts == Who::ball) probe(left).onTrigger = probe(right).onTrigger = [&](Collider&) { take(); };
        s.run(0.2f);
        // Both balls begin with the pickup in the same step, so two contacts are waiting when the
        // first is handed out. Taking the pickup during the first has to cancel the second, or one
        // pickup would be collected twice.
        EXPECT_EQ(probe(left).triggers.size() + probe(right).triggers.size(), 1u) << c.name << ": collected once";
        EXPECT_LE(pickupBegins, 1) << c.name;
        if (c.acts == Who::pickup) EXPECT_EQ(pickupBegins, 1) << c.name;
        if (!c.destroy) {
            // Without the hooks the pickup now stays, so both balls can meet it: the one begin
            // from before plus two new ones make 3. Left in place, they would take the pickup
            // again at the first of the two.
            probe(pickup).onTrigger = probe(left).onTrigger = probe(right).onTrigger = nullptr;
            pickup.setActive(true);
            s.run(kFrame);
            EXPECT_EQ(probe(left).triggers.size() + probe(right).triggers.size(), 3u) << c.name << ": back again";
        }
    }
}

TEST(Physics, worldChangesMadeWhileDeliveringActAtTheNextStep) {
    Scene s;
    GameObject& ground = s.line({{-200, 0}, {200, 0}});
    GameObject& b = s.ball({0, 100});
    probe(ground).onCollision = [&](const Collision& hit) {
        // The ball's landing on the moved line calls this again. The current hit is already in the
        // list, so the size is 2 by then and the ball is left to come to rest.
        if (probe(ground).collisions.size() > 1) return;
        // Move the line and the ball far away; keep the ball's fall.
        ground.getComponent<EdgeCollider2D>()->setPoints({{800, 400}, {1200, 400}});
        // Seen from the ground, the object in the collision is the ball. It is put 50 units above
        // the line's new height of 400 and within its new ends at 800 and 1200, so it lands there
        // a moment later.
        hit.gameObject->transform().setPosition(Vec2{1000, 450});
    };
    for (int i = 0; i < 100 && probe(b).collisions.empty(); ++i) s.engine.frame(kFrame);
    ASSERT_EQ(probe(b).collisions.size(), 1u);
    EXPECT_EQ(at(b).x, 1000) << "the teleport is not undone by the copy back";
    EXPECT_EQ(at(b).y, 450);
    s.run(1);
    EXPECT_NEAR(at(b).x, 1000, 1);
    EXPECT_NEAR(at(b).y, 400 + kRadius, 1.5f) << "resting on the moved line";
    EXPECT_EQ(probe(b).collisions.size(), 2u);
}

TEST(Physics, componentsDescribeTheirFieldsUnderTheirNames) {
    Engine engine{INKROLL_TEST_CONTENT_DIR};
    engine.registry.add<Rigidbody2D>("Rigidbody2D");
    engine.registry.add<CircleCollider2D>("CircleCollider2D");
    engine.registry.add<EdgeCollider2D>("EdgeCollider2D");
    engine.registry.add<CapsuleCollider2D>("CapsuleCollider2D");
    struct Case {
        const char* className;
        const char* field;
        Json value;
    } cases[] = {
        {"Rigidbody2D", "mass", 2.5},
        {"Rigidbody2D", "gravityScale", 10},
        {"Rigidbody2D", "linearDrag", 0.5},
        {"Rigidbody2D", "fixedRotation", true},
        {"Rigidbody2D", "isKinematic", true},
        {"Rigidbody2D", "velocity", Json::array({3, -4})},
        {"CircleCollider2D", "radius", 20},
        {"CircleCollider2D", "isTrigger", true},
        {"CircleCollider2D", "offset", Json::array({1, 2})},
        {"CircleCollider2D", "sharedMaterial", Json{{"bounciness", 0.5}, {"friction", 0.25}}},
        {"EdgeCollider2D", "points", Json::array({Json::array({0, 0}), Json::array({10, 5})})},
        {"EdgeCollider2D", "isTrigger", true},
        {"CapsuleCollider2D", "size", Json::array({40, 100})},
        {"CapsuleCollider2D", "vertical", false},
        {"CapsuleCollider2D", "offset", Json::array({0, 5})},
    };
    GameObject& o = engine.createObject("holder");
    for (const Case& c : cases) {
        // One object serves the whole table, and a component is added just the first time its
        // class comes up. The values of earlier rows therefore stay in place, which the two checks
        // after the loop need.
        Component* component = o.getComponent(c.className);
        if (!component) component = o.addComponent(c.className);
        ASSERT_NE(component, nullptr) << c.className;
        const ClassInfo& info = *engine.registry.find(c.className);
        // Each value goes in as JSON and has to come back out equal. The fractions used, such as
        // 2.5 and 0.25, are exact in a float, so no rounding can upset the comparison.
        info.readField(*component, c.field, c.value, LoadContext{});
        EXPECT_EQ(info.writeField(*component, c.field), c.value) << c.className << "." << c.field;
    }
    // A field that was stored and given back without reaching the component would pass the loop,
    // so two values are also read through the members that C++ code uses.
    EXPECT_EQ(o.getComponent<EdgeCollider2D>()->points().size(), 2u);
    EXPECT_EQ(o.getComponent<Rigidbody2D>()->gravityScale, 10);
}

}  // namespace

// At 60 frames a second the 50 Hz steps leave every sixth frame without a step. A body marked
// to interpolate is drawn a little further on every frame; its transform, which the game
// reads, still moves only with the steps; a body not marked is drawn where it is.
TEST(Interpolation, aMarkedBodyGlidesEveryFrameWhileTheGameReadsTheSteps) {
    Scene s;
    for (bool marked : {true, false}) {
        GameObject& o = s.ball({0, 0}, 0);
        auto& rb = *o.getComponent<Rigidbody2D>();
        rb.interpolate = marked;
        rb.velocity = {600, 0};
        // The first frame brings 16.7 ms, less than a step of 20 ms, and the second brings the sum
        // to 33.3 ms, so one step has run when the measuring starts.
        for (int i = 0; i < 2; ++i) s.engine.frame(1.0f / 60);  // up to the first step
        float lastDrawn = rb.drawnPosition().x, lastSimulated = rb.position().x;
        int stalledSteps = 0;
        float smallest = 1e9f, largest = 0;
        for (int i = 0; i < 60; ++i) {
            s.engine.frame(1.0f / 60);
            const float drawn = rb.drawnPosition().x, simulated = rb.position().x;
            // A frame without a step leaves the simulated position bit for bit the same, so an
            // exact comparison finds it. Sixty frames last one second and hold 50 steps, which
            // leaves 10 frames without one.
            if (simulated == lastSimulated) ++stalledSteps;
            smallest = std::min(smallest, drawn - lastDrawn);
            largest = std::max(largest, drawn - lastDrawn);
            EXPECT_EQ(drawOffset(o).x, drawn - simulated);
            lastDrawn = drawn, lastSimulated = simulated;
        }
        EXPECT_NEAR(stalledSteps, 10, 1) << "the game reads the simulated steps, one frame in six has none";
        if (marked) {
            EXPECT_NEAR(smallest, 10, 0.5f) << "drawn 600 / 60 units further every frame";
            EXPECT_NEAR(largest, 10, 0.5f);
        } else {
            EXPECT_EQ(smallest, 0) << "not marked: drawn where it is, stalling with the steps";
            EXPECT_EQ(drawOffset(o), Vec2{});
        }
        s.engine.destroy(o);
    }
}

TEST(Interpolation, aBodyMovedByAScriptIsDrawnWhereItIsAndItsChildrenFollowIt) {
    Scene s;
    GameObject& o = s.ball({0, 0}, 0);
    GameObject& child = s.engine.createObject("label", &o);
    auto& rb = *o.getComponent<Rigidbody2D>();
    rb.interpolate = true;
    rb.velocity = {600, 0};
    // Four frames last 66.7 ms: three steps take up 60 ms of it and 6.7 ms remain. The drawn place
    // therefore lies off the simulated one; after a whole number of steps the offset could be zero
    // and the check would prove nothing.
    for (int i = 0; i < 4; ++i) s.engine.frame(1.0f / 60);
    ASSERT_NE(drawOffset(o), Vec2{}) << "between two steps";
    EXPECT_EQ(drawOffset(child), drawOffset(o)) << "what hangs on the body is drawn with it";
    o.transform().setPosition(Vec2{5000, 300});
    EXPECT_EQ(rb.drawnPosition(), (Vec2{5000, 300})) << "a teleport is drawn at once, with no glide across the world";
    s.engine.time.timeScale = 0;
    s.engine.frame(1.0f / 60);
    // The place is taken after the first frame at time scale 0, so that the frames compared with
    // it all belong to the frozen world.
    const Vec2 frozen = rb.drawnPosition();
    for (int i = 0; i < 5; ++i) s.engine.frame(1.0f / 60);
    EXPECT_EQ(rb.drawnPosition(), frozen) << "a frozen world is drawn still";
}
