/*
 * Drives PhysicsWorld on its own, without the engine: a test makes a world, adds bodies and
 * shapes, steps it 0.02 s at a time and reads back positions, velocities and contact begins.
 * Shapes are told apart by the address of a Tag handed over as their user pointer, so a Tag must
 * live as long as events naming it are read. The list of begins describes the last step, so a test
 * that runs several steps has to read it after each one. Most expected numbers follow from free
 * fall or from the sizes of the shapes; the last test uses Box2D directly.
 */
#include "platform/PhysicsWorld.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 0.02f;   // s, the game's physics step
constexpr float kGravity = 981;  // units/s^2, the pull of these tests' world

// The world these tests were written for: the game's scale, a pull of kGravity.
struct TestWorld : PhysicsWorld {
    // Gravity is negative in y because y points up in the world. A body with a gravity scale of -1
    // is therefore pulled upwards, which the tests with mirrored cases build on.
    TestWorld() : PhysicsWorld(250, {0, -kGravity}) {}
};
constexpr float kBallRadius = 20;

// User pointers: the address of a named tag, so that failures print something readable.
struct Tag {
    std::string name;
};

// The mass belongs to the body and not to its shapes. With the default of 1 an impulse changes the
// velocity by its own number.
BodyId makeBody(PhysicsWorld& world, BodyType type, Vec2 position, float gravityScale = 1, float mass = 1) {
    BodyDef def;
    def.type = type;
    def.position = position;
    def.gravityScale = gravityScale;
    def.mass = mass;
    return world.createBody(def);
}

// The world gets the bare address of the tag, and events hand it back. The fields left alone here,
// such as the layers and the bounciness, keep their defaults; tests that need others change the
// returned definition before adding the shape.
ShapeDef shapeDef(Tag* tag, bool trigger = false) {
    ShapeDef def;
    def.user = tag;
    def.trigger = trigger;
    return def;
}

BodyId makeBall(PhysicsWorld& world, Vec2 position, Tag* tag, float gravityScale = 1) {
    BodyId body = makeBody(world, BodyType::dynamicBody, position, gravityScale);
    world.addCircle(body, shapeDef(tag), kBallRadius);
    return body;
}

// A static line through `points`, relative to the origin.
ShapeId makeLine(PhysicsWorld& world, std::vector<Vec2> points, Tag* tag, bool trigger = false) {
    // The body's handle is dropped and the line's shape is returned, since changing a line's
    // points or turning it into a trigger goes by shape. The body stands at the origin, so the
    // points are world positions.
    BodyId body = makeBody(world, BodyType::staticBody, {0, 0});
    return world.addChain(body, shapeDef(tag, trigger), points);
}

// Begins between the two tagged shapes in the last step, in either order.
int beginsBetween(const PhysicsWorld& world, const Tag& a, const Tag& b) {
    // Which of the two shapes is listed as A is up to the world, so both orders count. Two begins
    // of one pair in a single step give 2, so a doubled event does not go unnoticed.
    int n = 0;
    for (const ContactBegin& e : world.events())
        if ((e.userA == &a && e.userB == &b) || (e.userA == &b && e.userB == &a)) ++n;
    return n;
}

int stepCountingBegins(PhysicsWorld& world, int steps, const Tag& a, const Tag& b) {
    int n = 0;
    for (int i = 0; i < steps; ++i) {
        // The count is taken straight after each step because the next step replaces the list.
        // Adding up over the steps finds a begin wherever it falls and also shows one that is
        // repeated.
        world.step(kStep);
        n += beginsBetween(world, a, b);
    }
    return n;
}

void stepFor(PhysicsWorld& world, float seconds) {
    // A part of a step is dropped: 1.5 s gives 75 steps, while 0.03 s would give just one. Begins
    // that happen in here are not counted, which suits tests that first let a ball settle.
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) world.step(kStep);
}

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// ---------------------------------------------------------------------------------------------
// Lines

TEST(PhysicsWorld, ballRollsDownALineWithoutBumpsAtItsJoints) {
    TestWorld world;
    Tag ballTag{"ball"}, lineTag{"line"};
    // A slope going down to the right, a point every 10 units, each point repeated as when the
    // finger rests, and the slope bending a little at x = 600.
    std::vector<Vec2> points;
    for (float x = 0; x <= 2400; x += 10) {
        // The two stretches join without a jump: at x = 600 the first has come down to -0.35 * 600
        // = -210, where the second starts. What changes there is the slope alone.
        Vec2 p = x <= 600 ? Vec2{x, -0.35f * x} : Vec2{x, -210 - 0.45f * (x - 600)};
        points.insert(points.end(), 3, p);
    }
    makeLine(world, points, &lineTag);
    // At x = 40 the line is at y = -14, so the centre starts 34 units above it and the ball drops
    // a short way before it rolls. The first ten steps are left out of the checks for that reason.
    BodyId ball = makeBall(world, {40, 20}, &ballTag);

    int begins = 0;
    float lastX = world.position(ball).x;
    float lastSpeed = 0;
    for (int i = 0; i < 150; ++i) {
        world.step(kStep);
        begins += beginsBetween(world, ballTag, lineTag);
        Vec2 p = world.position(ball);
        Vec2 v = world.velocity(ball);
        if (i < 10) continue;  // landing
        float slope = p.x <= 600 ? -0.35f : -0.45f;
        // The velocity is split along the slope and across it. A ball that catches on a joint is
        // thrown off the line or slowed, so the part across has to stay near zero and the part
        // along must not drop from one step to the next.
        Vec2 along = Vec2{1, slope} / Vec2{1, slope}.length();
        Vec2 normal{-along.y, along.x};
        if (std::abs(p.x - 600) > 3 * kBallRadius) {  // away from the bend, where the path turns
            EXPECT_LT(std::abs(dot(v, normal)), 2.0f) << "step " << i << " at x " << p.x;
            EXPECT_GE(dot(v, along), lastSpeed - 0.5f) << "step " << i << " at x " << p.x;
        }
        EXPECT_GT(p.x, lastX) << "step " << i;
        lastX = p.x;
        lastSpeed = dot(v, along);
    }
    EXPECT_EQ(begins, 1) << "one begin for the whole roll, whatever the edges touched";
    // The bend is at x = 600, so reaching 800 proves that the ball also went over the change of
    // slope and that the checks covered both stretches.
    EXPECT_GT(lastX, 800);
}

TEST(PhysicsWorld, lineIsSolidFromBothSidesForBallsAndCapsules) {
    struct Case {
        const char* name;
        bool drawnLeftToRight;
        bool fromBelow;  // the body rises into the line under reversed gravity
        bool capsule;
    } cases[] = {
        {"ball onto a left-to-right line", true, false, false},
        {"ball onto a right-to-left line", false, false, false},
        {"ball up into a left-to-right line", true, true, false},
        {"ball up into a right-to-left line", false, true, false},
        {"capsule onto a left-to-right line", true, false, true},
        {"capsule up into a right-to-left line", false, true, true},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Tag tag{"body"}, lineTag{"line"};
        std::vector<Vec2> points{{-300, 0}, {-100, 0}, {100, 0}, {300, 0}};
        if (!c.drawnLeftToRight) points = {{300, 0}, {100, 0}, {-100, 0}, {-300, 0}};
        makeLine(world, points, &lineTag);
        // Mirrors the whole case about the line: the start height, the pull and the expected rest
        // height are all multiplied by it. From below the body starts at y = -150, rises and stops
        // at -20 for a ball.
        float side = c.fromBelow ? -1.0f : 1.0f;
        BodyDef def;
        def.position = {0, 150 * side};
        def.gravityScale = side;
        // A capsule balanced on its end would tip over. Held upright, it rests with its centre
        // half its full height of 100 above the line, which is the 50 set below.
        def.fixedRotation = true;
        BodyId body = world.createBody(def);
        float halfHeight = kBallRadius;
        if (c.capsule) {
            world.addCapsule(body, shapeDef(&tag), {40, 100}, CapsuleDirection::vertical);
            halfHeight = 50;
        } else {
            world.addCircle(body, shapeDef(&tag), kBallRadius);
        }
        stepFor(world, 1.5f);
        EXPECT_NEAR(world.position(body).y, halfHeight * side, 2.0f) << c.name;
    }
}

// A one-sided line is solid on the right of its direction only: listed right to left it holds a
// ball from above and lets one rising from below through; listed left to right, the other way.
TEST(PhysicsWorld, oneSidedLineHoldsFromItsSolidSideOnly) {
    struct Case {
        const char* name;
        bool drawnLeftToRight;
        bool fromBelow;
        bool held;
    } cases[] = {
        {"falling onto a right-to-left line", false, false, true},
        {"rising into a right-to-left line", false, true, false},
        {"falling onto a left-to-right line", true, false, false},
        {"rising into a left-to-right line", true, true, true},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Tag ballTag{"ball"}, lineTag{"line"};
        std::vector<Vec2> points{{300, 0}, {100, 0}, {-100, 0}, {-300, 0}};
        if (c.drawnLeftToRight) std::reverse(points.begin(), points.end());
        world.addChain(makeBody(world, BodyType::staticBody, {0, 0}), shapeDef(&lineTag), points, true);
        // As in the test above, the sign turns a case from above into one from below. Multiplying
        // y by it at the end lets one comparison serve both: a body that got through has the
        // opposite sign from where it started.
        const float side = c.fromBelow ? -1.0f : 1.0f;
        BodyId ball = makeBall(world, {0, 150 * side}, &ballTag, side);
        const int begins = stepCountingBegins(world, 75, ballTag, lineTag);
        const float y = world.position(ball).y;
        if (c.held) {
            EXPECT_NEAR(y, kBallRadius * side, 2.0f) << c.name;
            EXPECT_EQ(begins, 1) << c.name;
        } else {
            // In 75 steps a free body falls about 1100 units, from 150 to about -950, so -500 is
            // passed with room to spare. A ball that was held for a while and then slipped through
            // would fall short of it.
            EXPECT_LT(y * side, -500) << c.name << ": through the line";
        }
    }
}

TEST(PhysicsWorld, linePointsTooCloseTogetherAreDroppedAndTooFewDistinctOnesDoNotCollide) {
    // Box2D's chain shape needs at least two points and asserts that neighbours are further apart
    // than its small slop distance. Points drawn by hand break both rules easily, so the world has
    // to thin them out first, and a line with fewer than two points left must simply hold nothing.
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        bool holdsTheBall;
    } cases[] = {
        {"repeated points", {{-200, 0}, {-200, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 0}, {200, 0}}, true},
        {"jitter below the slop", {{-200, 0}, {-199.5f, 0.3f}, {0, 0}, {0.4f, -0.2f}, {200, 0}}, true},
        {"no point", {}, false},
        {"one point", {{0, 0}}, false},
        {"one point repeated", {{0, 0}, {0, 0}, {0, 0}}, false},
        {"two points closer than the slop", {{0, 0}, {1, 0}}, false},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Tag ballTag{"ball"}, lineTag{"line"};
        makeLine(world, c.points, &lineTag);
        BodyId ball = makeBall(world, {0, 100}, &ballTag);
        // A ball with nothing under it falls about 490 units in this second, from y = 100 to about
        // -390, while a held one comes to rest at its radius of 20. The two results cannot be
        // confused.
        stepFor(world, 1);
        if (c.holdsTheBall) EXPECT_NEAR(world.position(ball).y, kBallRadius, 2.0f) << c.name;
        else EXPECT_LT(world.position(ball).y, -100) << c.name;
    }
}

TEST(PhysicsWorld, lineGrowingUnderARestingBallKeepsItsOneContact) {
    TestWorld world;
    Tag ballTag{"ball"}, lineTag{"line"};
    // The ball lands near the middle of this line and stays there. The points added later lie far
    // to its right, so what is tested is the rebuilding of the line under a contact and not the
    // new part.
    std::vector<Vec2> points{{-100, 0}, {100, 0}};
    ShapeId line = makeLine(world, points, &lineTag);
    BodyId ball = makeBall(world, {0, 60}, &ballTag);
    EXPECT_EQ(stepCountingBegins(world, 50, ballTag, lineTag), 1);

    // A point a frame, held finger frames included.
    int begins = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // Every third frame repeats the last point, the others add one 15 units further on. Over
        // 40 frames that makes 14 repeats and 26 new points, and the line's end moves from x = 100
        // to 490.
        if (frame % 3 != 0) points.push_back({points.back().x + 15, 0});
        else points.push_back(points.back());
        // The whole list is handed over again each frame, old points included. The pair has to
        // survive that: if the contact were lost and found again, a game would hear a new hit on
        // every frame of drawing.
        world.setChainPoints(line, points);
        world.step(kStep);
        begins += beginsBetween(world, ballTag, lineTag);
        EXPECT_NEAR(world.position(ball).y, kBallRadius, 1.0f) << "frame " << frame;
    }
    EXPECT_EQ(begins, 0);

    // One point is too few for a line, so the shape stops colliding while its handle stays valid.
    // The ball must also notice at once that its support has gone, though it had been at rest.
    world.setChainPoints(line, std::vector<Vec2>{{0, 0}});
    stepFor(world, 1);
    EXPECT_LT(world.position(ball).y, -100) << "a line of one point no longer holds the ball";
}

// ---------------------------------------------------------------------------------------------
// Bodies

TEST(PhysicsWorld, fastBodiesAreNotSlowedByTheStepLimit) {
    struct Case {
        Vec2 velocity;  // units/s
    } cases[] = {{{8000, 0}}, {{20000, 0}}, {{-14000, 14000}}};
    for (const Case& c : cases) {
        TestWorld world;
        Tag tag{"ball"};
        // Without gravity the velocity has to come out of the step as it went in, and the distance
        // is then simply velocity times 0.02 s, 400 units for the fastest row.
        BodyId ball = makeBall(world, {0, 0}, &tag, 0);
        world.setVelocity(ball, c.velocity);
        world.step(kStep);
        EXPECT_NEAR(world.velocity(ball).x, c.velocity.x, 1.0f) << c.velocity.x;
        EXPECT_NEAR(world.velocity(ball).y, c.velocity.y, 1.0f) << c.velocity.x;
        EXPECT_NEAR(world.position(ball).x, c.velocity.x * kStep, 0.5f) << c.velocity.x;
        EXPECT_NEAR(world.position(ball).y, c.velocity.y * kStep, 0.5f) << c.velocity.x;
    }
}

TEST(PhysicsWorld, impulseChangesVelocityByImpulseOverMass) {
    struct Case {
        float mass;    // kg
        Vec2 impulse;  // kg*units/s
    } cases[] = {{1, {0, 3800}}, {2.5f, {1200, -500}}, {0.2f, {-2000, -3000}}};
    for (const Case& c : cases) {
        TestWorld world;
        Tag tag{"ball"};
        BodyId ball = makeBody(world, BodyType::dynamicBody, {0, 0}, 0, c.mass);
        // The shape is added after the mass was given and must not replace it with one worked out
        // from its area. The third row shows this best: at 0.2 kg an impulse of -2000 changes the
        // velocity by -10000, from 100 to -9900.
        world.addCircle(ball, shapeDef(&tag), kBallRadius);
        world.setVelocity(ball, {100, 50});
        world.applyImpulse(ball, c.impulse);
        EXPECT_NEAR(world.velocity(ball).x, 100 + c.impulse.x / c.mass, 0.05f) << c.mass;
        EXPECT_NEAR(world.velocity(ball).y, 50 + c.impulse.y / c.mass, 0.05f) << c.mass;
        // Once: the steps after it keep that velocity (this body feels no gravity), they never
        // push it again.
        stepFor(world, 0.2f);
        // A force that stayed on the body would add to the velocity at each of these ten steps, so
        // unchanged numbers show that the impulse was used up at once.
        EXPECT_NEAR(world.velocity(ball).x, 100 + c.impulse.x / c.mass, 0.05f) << c.mass;
        EXPECT_NEAR(world.velocity(ball).y, 50 + c.impulse.y / c.mass, 0.05f) << c.mass;
    }
}

TEST(PhysicsWorld, kinematicSwitchStopsGravityAndSwitchingBackKeepsTheMass) {
    TestWorld world;
    Tag tag{"ball"};
    BodyId ball = makeBody(world, BodyType::dynamicBody, {0, 1000}, 1, 2);
    world.addCircle(ball, shapeDef(&tag), kBallRadius);
    stepFor(world, 0.2f);
    // Ten steps of gravity give -981 * 0.2 = -196.2 units/s. The speed is not zero on purpose: the
    // kinematic stretch that follows has to keep it and go on moving by it.
    EXPECT_NEAR(world.velocity(ball).y, -kGravity * 0.2f, 1.0f);

    world.setType(ball, BodyType::kinematicBody);
    EXPECT_EQ(world.type(ball), BodyType::kinematicBody);
    Vec2 kept = world.velocity(ball);
    Vec2 before = world.position(ball);
    stepFor(world, 0.2f);
    EXPECT_NEAR(world.velocity(ball).y, kept.y, 1e-3f) << "no gravity while kinematic";
    EXPECT_NEAR(world.position(ball).y, before.y + kept.y * 0.2f, 0.5f);

    // Box2D works out a body's mass from its fixtures again whenever the type changes, so the mass
    // that was set has to be put back after the switch.
    world.setType(ball, BodyType::dynamicBody);
    stepFor(world, 0.2f);
    EXPECT_NEAR(world.velocity(ball).y, kept.y - kGravity * 0.2f, 1.0f) << "gravity again";
    Vec2 v = world.velocity(ball);
    world.applyImpulse(ball, {0, 1000});
    // At 2 kg an impulse of 1000 adds 500 units/s. Any other mass left behind by the two switches
    // would give a different jump.
    EXPECT_NEAR(world.velocity(ball).y, v.y + 1000 / 2.0f, 0.05f) << "still 2 kg";
}

TEST(PhysicsWorld, teleportsAndAnglesAreInWorldUnitsAndDegrees) {
    TestWorld world;
    Tag tag{"box"};
    BodyId body = makeBody(world, BodyType::staticBody, {10, 20});
    world.addCapsule(body, shapeDef(&tag), {40, 100}, CapsuleDirection::horizontal);
    world.setPosition(body, {1234, -567});
    // The angle is set after the position, and the position is read back afterwards: turning the
    // body must leave its origin where it was put. Both values pass through Box2D's own units and
    // have to come back as they were given.
    world.setAngle(body, 30);
    EXPECT_FLOAT_EQ(world.position(body).x, 1234);
    EXPECT_FLOAT_EQ(world.position(body).y, -567);
    EXPECT_NEAR(world.angle(body), 30, 1e-4f);
}

TEST(PhysicsWorld, staleHandlesThrowAndAreNotContained) {
    TestWorld world;
    Tag tag{"ball"};
    BodyId ball = makeBall(world, {0, 0}, &tag);
    // A second shape on the same body. It is not destroyed by name anywhere, so its handle can
    // become stale only because its body goes.
    ShapeId extra = world.addCircle(ball, shapeDef(&tag), 5);
    world.destroyBody(ball);
    EXPECT_FALSE(world.contains(ball));
    EXPECT_FALSE(world.contains(extra)) << "shapes go with their body";
    EXPECT_THROW(world.position(ball), std::invalid_argument);
    EXPECT_THROW(world.setShapeEnabled(extra, false), std::invalid_argument);
    // A handle made by default names no body and is refused in the same way as one whose body is
    // gone.
    EXPECT_THROW(world.destroyBody(BodyId{}), std::invalid_argument);

    // The new body may be stored where the old one was. A handle that held nothing but that place
    // would now answer for the wrong body, so the old one has to stay invalid.
    BodyId reused = makeBall(world, {0, 0}, &tag);
    EXPECT_TRUE(world.contains(reused));
    EXPECT_FALSE(world.contains(ball)) << "a reused slot does not revive the old handle";
}

// ---------------------------------------------------------------------------------------------
// Contacts

enum class Kind { ball, trigger, line, solidCircle };

// A body of `type` at the origin carrying one shape of `kind`; it does not fall.
BodyId place(PhysicsWorld& world, BodyType type, Kind kind, Tag* tag, Vec2 position = {0, 0}) {
    BodyId body = makeBody(world, type, position, 0);
    // A ball and a solid circle are the same shape; the two names just make the tables read
    // better. The line passes 2.5 units above the origin at x = 0, so it crosses whatever else is
    // placed there.
    switch (kind) {
    case Kind::ball:
    case Kind::solidCircle: world.addCircle(body, shapeDef(tag), kBallRadius); break;
    case Kind::trigger: world.addCircle(body, shapeDef(tag, true), 30); break;
    case Kind::line: world.addChain(body, shapeDef(tag), std::vector<Vec2>{{-100, 0}, {100, 5}, {200, 0}}); break;
    }
    return body;
}

TEST(PhysicsWorld, overlappingShapesBeginOnceOrNeverByKind) {
    using T = BodyType;
    // Box2D makes no contact between two bodies when neither is dynamic. The rows with two fixed
    // or kinematic triggers therefore have to be found by PhysicsWorld itself, and the rows
    // expecting 0 set the limit: without a dynamic body, a trigger meets other triggers but no
    // solid shape or line.
    struct Case {
        const char* name;
        T typeA;
        Kind kindA;
        T typeB;
        Kind kindB;
        int begins;
    } cases[] = {
        {"dynamic ball in a static trigger", T::dynamicBody, Kind::ball, T::staticBody, Kind::trigger, 1},
        {"dynamic trigger in a static trigger", T::dynamicBody, Kind::trigger, T::staticBody, Kind::trigger, 1},
        {"two static triggers", T::staticBody, Kind::trigger, T::staticBody, Kind::trigger, 1},
        {"kinematic and static triggers", T::kinematicBody, Kind::trigger, T::staticBody, Kind::trigger, 1},
        {"two kinematic triggers", T::kinematicBody, Kind::trigger, T::kinematicBody, Kind::trigger, 1},
        {"dynamic ball on a static line", T::dynamicBody, Kind::ball, T::staticBody, Kind::line, 1},
        {"static trigger on a static line", T::staticBody, Kind::trigger, T::staticBody, Kind::line, 0},
        {"kinematic trigger on a static line", T::kinematicBody, Kind::trigger, T::staticBody, Kind::line, 0},
        {"static trigger on a static solid", T::staticBody, Kind::trigger, T::staticBody, Kind::solidCircle, 0},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Tag a{"A"}, b{"B"};
        place(world, c.typeA, c.kindA, &a);
        place(world, c.typeB, c.kindB, &b);
        world.step(kStep);
        EXPECT_EQ(beginsBetween(world, a, b), c.begins) << c.name << ", first step";
        for (const ContactBegin& e : world.events())
            EXPECT_EQ(e.trigger, c.kindA == Kind::trigger || c.kindB == Kind::trigger) << c.name;
        // The pair stays in place for another 20 steps, apart from a ball being pushed off the
        // line it overlaps. A begin here would mean that staying together was taken for a new
        // meeting.
        EXPECT_EQ(stepCountingBegins(world, 20, a, b), 0) << c.name << ", later steps";
    }
}

TEST(PhysicsWorld, movedTriggerBeginsAgainOnlyWhenItNewlyOverlaps) {
    using T = BodyType;
    struct Case {
        const char* name;
        T otherType;
        Kind otherKind;
    } cases[] = {
        {"static trigger", T::staticBody, Kind::trigger},
        {"kinematic trigger", T::kinematicBody, Kind::trigger},
        {"dynamic ball", T::dynamicBody, Kind::ball},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Tag mover{"gold"}, other{"other"};
        BodyId gold = place(world, T::staticBody, Kind::trigger, &mover, {500, 0});
        place(world, c.otherType, c.otherKind, &other);
        // The places are visited in order and each step depends on the one before. From 10 to
        // (-10, 5) the trigger jumps but overlaps before and after, so nothing begins; at 500 it
        // leaves, which makes the return to 0 a new meeting.
        struct Move {
            Vec2 to;
            int begins;
        } moves[] = {{{500, 0}, 0}, {{10, 0}, 1}, {{-10, 5}, 0}, {{500, 0}, 0}, {{0, 0}, 1}};
        for (const Move& m : moves) {
            world.setPosition(gold, m.to);
            world.step(kStep);
            EXPECT_EQ(beginsBetween(world, mover, other), m.begins) << c.name << " moved to x " << m.to.x;
        }
    }
}

TEST(PhysicsWorld, kinematicTriggerSweepingAcrossAPlacedTriggerBeginsOncePerCrossing) {
    using T = BodyType;
    // However the cloud came to be kinematic; turned back static it no longer moves or meets.
    struct Case {
        const char* name;
        T madeAs;
        std::vector<T> switches;
        int crossings;  // begins per sweep
    } cases[] = {
        {"made kinematic", T::kinematicBody, {}, 1},
        {"made static, switched to kinematic", T::staticBody, {T::kinematicBody}, 1},
        {"made dynamic, switched to kinematic", T::dynamicBody, {T::kinematicBody}, 1},
        {"switched to kinematic and back to static", T::kinematicBody, {T::staticBody}, 0},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Tag cloudTag{"cloud"}, goldTag{"gold"}, otherTag{"other"};
        // Another kinematic body, destroyed: the world forgets it (its slot stays empty).
        BodyId gone = place(world, T::kinematicBody, Kind::trigger, &otherTag, {5000, 0});
        BodyId cloud = place(world, c.madeAs, Kind::trigger, &cloudTag, {-200, 0});
        place(world, T::staticBody, Kind::trigger, &goldTag);
        // This happens after the cloud was made, so the cloud's place in the world's storage comes
        // after an emptied one. Looking through the kinematic bodies has to step over the gap and
        // still reach the cloud.
        world.destroyBody(gone);
        for (T t : c.switches) world.setType(cloud, t);
        world.step(kStep);
        EXPECT_EQ(beginsBetween(world, cloudTag, goldTag), 0) << c.name << ": not overlapping yet";
        // The cloud goes 1000 * 0.02 = 20 units a step, so 20 steps carry it from -200 to 200. It
        // overlaps the gold between about -60 and 60, several steps in a row, which must still
        // count as one crossing. A fixed cloud ignores the velocity.
        world.setVelocity(cloud, {1000, 0});
        EXPECT_EQ(stepCountingBegins(world, 20, cloudTag, goldTag), c.crossings) << c.name;  // crosses to x = 200
        world.setVelocity(cloud, {-1000, 0});
        EXPECT_EQ(stepCountingBegins(world, 20, cloudTag, goldTag), c.crossings) << c.name;  // and back
    }
}

TEST(PhysicsWorld, reEnabledShapeAtTheSameSpotBeginsAgain) {
    using T = BodyType;
    enum class Toggle { shapeAcrossASteps, shapeWithinAFrame, body };
    struct Case {
        const char* name;
        T otherType;
        Kind otherKind;
        Toggle toggle;
    } cases[] = {
        {"pickup under a ball, across steps", T::dynamicBody, Kind::ball, Toggle::shapeAcrossASteps},
        {"pickup under a ball, within a frame", T::dynamicBody, Kind::ball, Toggle::shapeWithinAFrame},
        {"pickup on a cloud, across steps", T::staticBody, Kind::trigger, Toggle::shapeAcrossASteps},
        {"pickup on a cloud, within a frame", T::staticBody, Kind::trigger, Toggle::shapeWithinAFrame},
        {"pickup body under a ball", T::dynamicBody, Kind::ball, Toggle::body},
        {"pickup body on a cloud", T::staticBody, Kind::trigger, Toggle::body},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Tag pickupTag{"pickup"}, otherTag{"other"};
        BodyId pickup = makeBody(world, T::staticBody, {0, 0});
        ShapeId shape = world.addCircle(pickup, shapeDef(&pickupTag, true), 30);
        place(world, c.otherType, c.otherKind, &otherTag);
        ASSERT_EQ(stepCountingBegins(world, 3, pickupTag, otherTag), 1) << c.name;

        // Disabling the shape or its whole body has to make the world forget the pairs it had. The
        // same lambda serves both, so the expected counts do not depend on which one was switched.
        auto enable = [&](bool on) {
            if (c.toggle == Toggle::body) world.setBodyEnabled(pickup, on);
            else world.setShapeEnabled(shape, on);
        };
        enable(false);
        // For the toggle within a frame no step is run here, so off and on follow each other
        // directly. The world sees the shapes overlapping in the step before and the step after,
        // and still has to report a fresh begin.
        if (c.toggle != Toggle::shapeWithinAFrame) {
            EXPECT_EQ(stepCountingBegins(world, 3, pickupTag, otherTag), 0) << c.name << ", while disabled";
        }
        enable(true);
        EXPECT_EQ(stepCountingBegins(world, 3, pickupTag, otherTag), 1) << c.name << ", enabled again";
    }
}

// A pickup placed on a ball resting on a line: met in the step it is placed, not again while
// it stays, met again after it left the ball and came back; a pickup switched between dynamic and
// fixed goes on meeting the ball without a new begin; a layer change ends and begins the pair.
TEST(PhysicsWorld, pickupPlacedOnARestingBallBeginsOnceAndAgainAfterLeaving) {
    TestWorld world;
    Tag ballTag{"ball"}, lineTag{"line"}, pickupTag{"pickup"};
    makeLine(world, {{-300, 0}, {300, 0}}, &lineTag);
    BodyId ball = makeBall(world, {0, kBallRadius}, &ballTag);
    stepFor(world, 0.5f);
    ASSERT_NEAR(world.position(ball).y, kBallRadius, 1) << "the ball rests on the line";
    // The pickup's centre is 10 units above the ball's, so it overlaps the ball deeply from the
    // moment it is made. It also hangs 15 units clear of the line, which leaves the ball as the
    // one thing it touches.
    BodyId pickup = makeBody(world, BodyType::staticBody, {0, 30});
    ShapeId pickupShape = world.addCircle(pickup, shapeDef(&pickupTag, true), 15);
    world.step(kStep);
    EXPECT_EQ(beginsBetween(world, ballTag, pickupTag), 1) << "placed on the ball";
    EXPECT_EQ(stepCountingBegins(world, 20, ballTag, pickupTag), 0) << "staying on it";
    world.setPosition(pickup, {0, 300});
    EXPECT_EQ(stepCountingBegins(world, 2, ballTag, pickupTag), 0) << "lifted off";
    world.setPosition(pickup, {0, 30});
    EXPECT_EQ(stepCountingBegins(world, 2, ballTag, pickupTag), 1) << "put back";
    // Turned dynamic (weightless) the pickup is Box2D's sensor; fixed again it is placed.
    world.setGravityScale(pickup, 0);
    // The switch hands the pair over from the world's own search to Box2D's contacts, and the
    // switch back returns it. Both sides have to agree that the two already met, or each handover
    // would report another begin. The gravity scale is set to 0 beforehand so that the pickup does
    // not fall away.
    world.setType(pickup, BodyType::dynamicBody);
    EXPECT_EQ(stepCountingBegins(world, 3, ballTag, pickupTag), 0) << "switched to dynamic, still on the ball";
    world.setType(pickup, BodyType::staticBody);
    EXPECT_EQ(stepCountingBegins(world, 3, ballTag, pickupTag), 0) << "switched back, still on the ball";
    world.setPosition(pickup, {0, 300});
    // A step has to run while the pickup is away so that the world sees the pair apart. The return
    // then counts as a new meeting.
    world.step(kStep);
    world.setPosition(pickup, {0, 30});
    EXPECT_EQ(stepCountingBegins(world, 2, ballTag, pickupTag), 1) << "lifted and put back as a fixed pickup";
    world.setBounciness(pickupShape, 0.5f);  // a trigger's bounciness is kept for when it turns solid
    EXPECT_EQ(stepCountingBegins(world, 2, ballTag, pickupTag), 0) << "bounciness changed";
    // Category and mask are both moved to bit 3, so the ball's layer no longer matches and the
    // pair ends without the pickup having moved. Going back to category 1 with a full mask makes
    // it a new pair, which gives the begin that follows.
    world.setLayers(pickupShape, 1 << 3, 1 << 3);
    EXPECT_EQ(stepCountingBegins(world, 2, ballTag, pickupTag), 0) << "on a layer the ball does not meet";
    world.setLayers(pickupShape, 1, 0xFFFF);
    EXPECT_EQ(stepCountingBegins(world, 2, ballTag, pickupTag), 1) << "back on the ball's layer";
}

// A small fast shot passes a tiny pickup between two steps: neither step's position overlaps
// it, yet it is met, once, in the step after the one it went through, whatever the speed. A
// pickup just off its path, or one placed on the path behind it, is not.
TEST(PhysicsWorld, fastBodyMeetsAPickupItPassesThroughBetweenSteps) {
    struct Case {
        float speed;   // units/s
        float offset;  // pickup's distance from the shot's path
        bool placedBehind;
        int begins;
    } cases[] = {
        {1800, 0, false, 1}, {6000, 0, false, 1}, {18000, 0, false, 1},
        {1800, 10, false, 0}, {18000, 5.5f, false, 1}, {6000, 0, true, 0},
    };
    constexpr float kShotRadius = 5, kPickupRadius = 1;
    for (const Case& c : cases) {
        TestWorld world;
        Tag shotTag{"shot"}, pickupTag{"pickup"};
        BodyId shot = makeBody(world, BodyType::dynamicBody, {0, 0}, 0);
        world.addCircle(shot, shapeDef(&shotTag), kShotRadius);
        world.setVelocity(shot, {c.speed, 0});
        const float perStep = c.speed * kStep;
        // At 1800 units/s a step is 36 units and the pickup sits half a step, 18 units, from the
        // nearest place the shot stops at. That is more than 5 + 1 = 6, so looking at the places
        // alone would miss it.
        ASSERT_GT(perStep / 2, kShotRadius + kPickupRadius) << "no step ends on the pickup";
        // Two and a half steps out, so the third step passes it: for the slowest shot at x = 90,
        // between 72 and 108. With radii adding up to 6, an offset of 5.5 is still touched and one
        // of 10 is not.
        BodyId pickup = makeBody(world, BodyType::staticBody, {perStep * 2.5f, c.offset});
        world.addCircle(pickup, shapeDef(&pickupTag, true), kPickupRadius);
        int begins = 0;
        for (int i = 0; i < 6; ++i) {
            // After three steps the shot has passed this spot, and this is the very step in which
            // a crossing would be reported. A pickup put here now was not there when the shot went
            // by, so the path of the last step must not be held against it.
            if (c.placedBehind && i == 3) world.setPosition(pickup, {perStep * 2.5f, c.offset});
            if (c.placedBehind && i < 3) world.setPosition(pickup, {perStep * 2.5f, 1000});
            world.step(kStep);
            begins += beginsBetween(world, shotTag, pickupTag);
        }
        EXPECT_EQ(begins, c.begins) << "speed " << c.speed << ", offset " << c.offset
                                    << (c.placedBehind ? ", placed behind" : "");
    }
}

// Several pickups met by one body in one step are listed in the order it reached them, not in
// the order they were placed; pickups on layers the body does not meet are left out.
TEST(PhysicsWorld, pickupsMetInOneStepAreListedInTheOrderReached) {
    TestWorld world;
    Tag shotTag{"shot"}, far{"far"}, near{"near"}, middle{"middle"}, other{"other layer"};
    BodyId shot = makeBody(world, BodyType::dynamicBody, {0, 0}, 0);
    ShapeDef shotDef = shapeDef(&shotTag);
    // The shot is on the first layer and meets that layer alone. The pickup on 1 << 1 lies right
    // on its path, between the middle and the far one, so it would appear in the list if the
    // layers were ignored.
    shotDef.category = 1 << 0;
    shotDef.mask = 1 << 0;
    world.addCircle(shot, shotDef, kBallRadius);
    auto pickup = [&](Tag* tag, float x, std::uint16_t layer) {
        BodyId b = makeBody(world, BodyType::staticBody, {x, 0});
        ShapeDef def = shapeDef(tag, true);
        def.category = layer;
        world.addCircle(b, def, 5);
    };
    // Placed in an order that differs from the order along the path, so a list made in order of
    // creation would come out as far, near, middle and fail.
    pickup(&far, 190, 1);
    pickup(&other, 165, 1 << 1);
    pickup(&near, 90, 1);
    pickup(&middle, 140, 1);
    // The nearest pickup is 90 units off and the radii add up to 25, so nothing may begin while
    // the shot stands still. This step also makes the pickups known to the world before the shot
    // moves.
    world.step(kStep);
    ASSERT_TRUE(world.events().empty());
    world.setVelocity(shot, {10000, 0});  // 200 units a step
    world.step(kStep);
    std::vector<std::string> order;
    // The shot covered 200 units in the step before, past all of the pickups, and a crossing is
    // reported in the step after it. Two steps are read so that a late or repeated begin would
    // show up in the list.
    for (int i = 0; i < 2; ++i) {
        world.step(kStep);
        for (const ContactBegin& e : world.events())
            order.push_back(static_cast<Tag*>(e.userA == &shotTag ? e.userB : e.userA)->name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"near", "middle", "far"}));
}

TEST(PhysicsWorld, triggersNeverPush) {
    struct Case {
        const char* name;
        bool line;
    } cases[] = {{"trigger line", true}, {"trigger circle", false}};
    for (const Case& c : cases) {
        TestWorld world;
        Tag ballTag{"ball"}, triggerTag{"trigger"};
        BodyId holder = makeBody(world, BodyType::staticBody, {0, 0});
        if (c.line) world.addChain(holder, shapeDef(&triggerTag, true), std::vector<Vec2>{{-200, 0}, {200, 0}});
        else world.addCircle(holder, shapeDef(&triggerTag, true), 60);
        BodyId ball = makeBall(world, {0, 100}, &ballTag);
        // The ball enters the trigger on its way down and is inside it for several steps, yet
        // counts once. These 50 steps are also the whole fall, so the speed expected below is 981
        // * 50 * 0.02 = 981 units/s; any push from the trigger would lower it.
        EXPECT_EQ(stepCountingBegins(world, 50, ballTag, triggerTag), 1) << c.name;
        EXPECT_NEAR(world.velocity(ball).y, -kGravity * 50 * kStep, 1.0f) << c.name << ": free fall";
    }
}

TEST(PhysicsWorld, solidLineTurnedTriggerLetsTheBallThroughAndReportsATriggerBegin) {
    TestWorld world;
    Tag ballTag{"ball"}, lineTag{"line"};
    ShapeId line = makeLine(world, {{-200, 0}, {200, 0}}, &lineTag);
    BodyId ball = makeBall(world, {0, 40}, &ballTag);
    stepFor(world, 1);
    // The solid contact began during the second before and was not counted. Turning the line into
    // a trigger has to end that contact and report a new begin of the other kind in the next step,
    // although the ball has not moved.
    world.setTrigger(line, true);
    world.step(kStep);
    ASSERT_EQ(beginsBetween(world, ballTag, lineTag), 1);
    EXPECT_TRUE(world.events().front().trigger);
    stepFor(world, 1);
    EXPECT_LT(world.position(ball).y, -100);
}

TEST(PhysicsWorld, collisionBeginTellsWhereAndHowFastTheBallHit) {
    TestWorld world;
    Tag ballTag{"ball"}, lineTag{"line"};
    makeLine(world, {{-200, 0}, {200, 0}}, &lineTag);
    BodyId ball = makeBall(world, {100, 300}, &ballTag);
    // Stops at the first step with an event, so the list still describes the hit. The fall of 280
    // units takes about 38 steps; the limit of 100 just ends the test if nothing is ever hit.
    for (int i = 0; i < 100 && world.events().empty(); ++i) world.step(kStep);
    ASSERT_EQ(world.events().size(), 1u);
    const ContactBegin& e = world.events().front();
    EXPECT_FALSE(e.trigger);
    EXPECT_NEAR(e.point.x, 100, 1.0f);
    EXPECT_NEAR(e.point.y, 0, 2.0f);
    // The normal points from shape A to shape B, and either may be the line. With the line as A it
    // points up to the ball, otherwise down.
    Vec2 fromLineToBall = e.userA == &lineTag ? Vec2{0, 1} : Vec2{0, -1};
    EXPECT_NEAR(e.normal.x, fromLineToBall.x, 1e-3f);
    EXPECT_NEAR(e.normal.y, fromLineToBall.y, 1e-3f);
    // The ball was falling at about sqrt(2 g h) when it hit, and B moves towards A.
    float impact = std::sqrt(2 * kGravity * (300 - kBallRadius));
    // The relative velocity is B's minus A's, so along the normal from A to B it is negative
    // whenever the two approach, whichever is which. The impact speed is about 741 units/s; the
    // tolerance allows for speeds that change by about 20 units/s at each step.
    EXPECT_NEAR(dot(e.relativeVelocity, e.normal), -impact, 0.1f * impact);
    (void)ball;
}

TEST(PhysicsWorld, eventsAreListedAfterTheStepAndSurviveDestroyingTheirBodies) {
    TestWorld world;
    Tag goldTag{"gold"};
    BodyId gold = makeBody(world, BodyType::staticBody, {0, 0});
    world.addCircle(gold, shapeDef(&goldTag, true), 100);
    // The addresses of these tags serve as user pointers and as keys of the map below, so the
    // vector must not grow after the balls are made.
    std::vector<Tag> ballTags{{"ball 0"}, {"ball 1"}, {"ball 2"}};
    std::map<void*, BodyId> bodyOf;
    // Inside the gold, and apart from each other so that the only begins are with the gold.
    for (int i = 0; i < 3; ++i) bodyOf[&ballTags[i]] = makeBall(world, {-50.0f + 50 * i, 0}, &ballTags[i], 0);

    world.step(kStep);
    // A reference and not a copy: the loop below walks the world's own list while bodies are being
    // destroyed. If destroying one removed its events, the loop would run over a changing vector.
    const std::vector<ContactBegin>& events = world.events();
    ASSERT_EQ(events.size(), 3u);
    // As the engine does: each event handled in turn, and the touched object destroyed.
    for (const ContactBegin& e : events) {
        void* ball = e.userA == &goldTag ? e.userB : e.userA;
        // The body is looked up by the tag's address, which the event keeps. The event holds no
        // handle of its own here, so it stays readable after the body has gone.
        world.destroyBody(bodyOf.at(ball));
        EXPECT_EQ(events.size(), 3u) << "the list stays as it was";
    }
    world.destroyBody(gold);
    world.step(kStep);
    // With the bodies gone, the next step starts a new list and must not bring back begins of
    // pairs that no longer exist.
    EXPECT_TRUE(world.events().empty());

    // The freed slots are reused cleanly: a new pair begins as usual.
    Tag a{"A"}, b{"B"};
    place(world, BodyType::staticBody, Kind::trigger, &a);
    place(world, BodyType::dynamicBody, Kind::ball, &b);
    EXPECT_EQ(stepCountingBegins(world, 5, a, b), 1);
}

TEST(PhysicsWorld, growingShapesKeepTheirContactsAndRestOnTheirNewSize) {
    struct Case {
        const char* name;
        bool capsule;
        float restHeight;  // units, of the body origin above the line, after growing
    } cases[] = {{"ball to three times its size", false, 3 * kBallRadius}, {"capsule twice as tall", true, 100}};
    for (const Case& c : cases) {
        TestWorld world;
        Tag tag{"body"}, lineTag{"line"};
        makeLine(world, {{-300, 0}, {300, 0}}, &lineTag);
        BodyDef def;
        def.position = {0, 60};
        // The capsule has to stay upright to rest on its end, where its height can be read from
        // the body's position: half of 200 is the 100 expected after growing.
        def.fixedRotation = true;
        BodyId body = world.createBody(def);
        ShapeId shape = c.capsule ? world.addCapsule(body, shapeDef(&tag), {40, 100}, CapsuleDirection::vertical)
                                  : world.addCircle(body, shapeDef(&tag), kBallRadius);
        EXPECT_EQ(stepCountingBegins(world, 50, tag, lineTag), 1) << c.name;
        // The shape grows around its centre and so reaches through the line: the ball rests 20
        // above it and gets a radius of 60. It has to be pushed up to its new rest height, and the
        // contact must last through the change without a second begin.
        if (c.capsule) world.setCapsuleSize(shape, {40, 200});
        else world.setCircleRadius(shape, 3 * kBallRadius);
        EXPECT_EQ(stepCountingBegins(world, 50, tag, lineTag), 0) << c.name;
        EXPECT_NEAR(world.position(body).y, c.restHeight, 2.0f) << c.name;
    }
}

TEST(PhysicsWorld, bouncinessSetsTheReboundEvenWhenChangedJustBeforeTheImpact) {
    struct Case {
        float bounciness;
        bool setJustBeforeImpact;
    } cases[] = {{0, false}, {0.8f, false}, {0.8f, true}, {0, true}};
    for (const Case& c : cases) {
        TestWorld world;
        Tag ballTag{"ball"}, lineTag{"line"};
        makeLine(world, {{-200, 0}, {200, 0}}, &lineTag);
        BodyId ball = makeBody(world, BodyType::dynamicBody, {0, 400});
        ShapeDef def = shapeDef(&ballTag);
        // When the value is set late, the ball starts with the opposite one: 0.8 - 0.8 = 0 for the
        // bouncy row and 0.8 - 0 = 0.8 for the dead one. A change that was ignored would thus give
        // a clearly wrong rebound. Box2D copies the value into a contact when it is made, so a
        // contact that already exists has to be told as well.
        def.bounciness = c.setJustBeforeImpact ? 0.8f - c.bounciness : c.bounciness;
        ShapeId circle = world.addCircle(ball, def, kBallRadius);
        float impact = 0, rebound = 0;
        for (int i = 0; i < 60; ++i) {
            // Within Box2D's box margin the ball and line already share a contact.
            if (c.setJustBeforeImpact && world.position(ball).y < 45 && world.velocity(ball).y < 0)
                world.setBounciness(circle, c.bounciness);
            // Taken before the step, since the step that hits the line already turns the velocity
            // round. The lowest of these values is the speed at impact and the highest one after a
            // step is the rebound; their ratio is the bounciness.
            float vy = world.velocity(ball).y;
            world.step(kStep);
            impact = std::min(impact, vy);
            rebound = std::max(rebound, world.velocity(ball).y);
        }
        EXPECT_NEAR(rebound / -impact, c.bounciness, 0.1f) << c.bounciness << (c.setJustBeforeImpact ? " set late" : "");
    }
}

// A fixed body that carries only triggers is made in Box2D only once it needs to be: made late, it
// stands where it was last moved and holds what falls onto it there.
TEST(PhysicsWorld, fixedBodyMadeLateStandsWhereItWasMovedAndHoldsTheBall) {
    enum class Need { solidShape, triggerTurnedSolid, solidShapeEnabledLater };
    for (Need need : {Need::solidShape, Need::triggerTurnedSolid, Need::solidShapeEnabledLater}) {
        TestWorld world;
        Tag ballTag{"ball"}, pickupTag{"pickup"}, floorTag{"floor"};
        BodyId fixed = makeBody(world, BodyType::staticBody, {-600, 0});
        // A trigger is all the body carries at first, so it has no solid part yet. It lies flat,
        // 400 long and 20 thick, which puts its upper side 10 units above the body.
        ShapeId pickup = world.addCapsule(fixed, shapeDef(&pickupTag, true), {400, 20}, CapsuleDirection::horizontal);
        world.step(kStep);
        // The body was made at -600, out of the ball's way, and moved before anything solid was
        // added. If the late body were made at its first place, the ball at x = 0 would fall past
        // it.
        world.setPosition(fixed, {0, 0});
        world.setAngle(fixed, 0);
        // The velocity and the impulse must not be saved up and let loose when the body is made in
        // Box2D later. The checks at the end want it at (0, 0) with no speed.
        world.setVelocity(fixed, {50, 0});  // a fixed body keeps still
        world.applyImpulse(fixed, {0, 500});
        BodyId ball = makeBall(world, {0, 200}, &ballTag);
        int pickupBegins = 0;
        // In these five steps the ball falls about 15 units at most from 200, so it is still high
        // above when the support appears and lands on it in the ordinary way.
        for (int i = 0; i < 5; ++i) {
            world.step(kStep);
            pickupBegins += beginsBetween(world, ballTag, pickupTag);
        }
        switch (need) {
        case Need::solidShape: world.addCapsule(fixed, shapeDef(&floorTag), {400, 20}, CapsuleDirection::horizontal); break;
        case Need::triggerTurnedSolid: world.setTrigger(pickup, false); break;
        case Need::solidShapeEnabledLater: {
            ShapeDef def = shapeDef(&floorTag);
            // Adding a disabled shape does not need the body yet; enabling it does. The step in
            // between lets the world run once in that state.
            def.enabled = false;
            ShapeId floor = world.addCapsule(fixed, def, {400, 20}, CapsuleDirection::horizontal);
            world.setBounciness(floor, 0.5f);  // nothing in Box2D to tell yet
            world.step(kStep);
            // The bounciness goes back to 0 before the shape is enabled, so that the ball comes to
            // rest and its height can be checked. It also shows that values set before the shape
            // exists in Box2D are kept and used.
            world.setBounciness(floor, 0);
            world.setShapeEnabled(floor, true);
            break;
        }
        }
        stepFor(world, 1.5f);
        const int n = static_cast<int>(need);
        EXPECT_EQ(pickupBegins, 0) << n;  // it waited 200 above
        // The floor's upper side is at 10 and the ball's radius is 20, so it rests at 30 in all
        // three cases, whichever way the support came to be solid.
        EXPECT_NEAR(world.position(ball).y, 10 + kBallRadius, 3) << n;
        EXPECT_NEAR(world.position(ball).x, 0, 1) << n;
        EXPECT_EQ(world.position(fixed).x, 0) << n;
        EXPECT_EQ(world.position(fixed).y, 0) << n;
        EXPECT_EQ(world.velocity(fixed).x, 0) << n;
        EXPECT_EQ(world.type(fixed), BodyType::staticBody) << n;
    }
}

// Switched to dynamic, such a body starts from where it was moved, with the gravity scale it was
// given while fixed; its trigger then meets what it falls onto.
TEST(PhysicsWorld, fixedBodySwitchedToDynamicStartsWhereItWasMovedWithItsGravityScale) {
    struct Case {
        float gravityScale;
        bool falls;
    } cases[] = {{1, true}, {0, false}};
    for (const Case& c : cases) {
        TestWorld world;
        Tag bodyTag{"body"}, lineTag{"line"};
        makeLine(world, {{-300, 0}, {300, 0}}, &lineTag);
        BodyId body = makeBody(world, BodyType::staticBody, {900, 900});
        world.addCircle(body, shapeDef(&bodyTag, true), kBallRadius);
        // The body was made at (900, 900), far from the line. Starting from there it would not
        // meet the line within the second that is simulated, so the begin depends on this move
        // being remembered.
        world.setPosition(body, {0, 100});
        world.setGravityScale(body, c.gravityScale);
        EXPECT_EQ(world.gravityScale(body), c.gravityScale);
        world.step(kStep);
        world.setType(body, BodyType::dynamicBody);
        // Checked before a step is run and without tolerance: the switch by itself must not move
        // the body.
        EXPECT_EQ(world.position(body).y, 100) << c.gravityScale;
        // With a scale of 1 the body falls about 490 units in these 50 steps and crosses the line
        // at y = 0 once. With a scale of 0 it stays at 100, where the gap of 80 units to the line
        // leaves nothing to meet.
        const int begins = stepCountingBegins(world, 50, bodyTag, lineTag);
        EXPECT_EQ(world.position(body).y < 0, c.falls) << c.gravityScale;  // a trigger falls through the line
        EXPECT_EQ(begins, c.falls ? 1 : 0) << c.gravityScale;
    }
}

// Box2D's own profile clock is off in the program: a timer reads nothing however long it runs,
// and a step of a crowded world leaves its profile empty (with the library's clock both are
// milliseconds).
TEST(PhysicsWorld, box2dStepsAreNotTimed) {
    b2Timer timer;
    const auto begin = std::chrono::steady_clock::now();
    // Waits five real milliseconds by the standard clock, so that a timer which did run could not
    // still read zero.
    while (std::chrono::steady_clock::now() - begin < std::chrono::milliseconds(5)) {
    }
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);

    b2World world({0, -10});
    b2CircleShape circle;
    circle.m_radius = 0.3f;
    // Twenty rows of twenty circles, 0.5 apart and 0.6 across, so each overlaps its neighbours
    // from the start. That gives the solver plenty of contacts to work on, and a running clock
    // would show time spent.
    for (int i = 0; i < 400; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(float(i % 20) * 0.5f, float(i / 20) * 0.5f);
        world.CreateBody(&def)->CreateFixture(&circle, 1);
    }
    b2BodyDef groundDef;
    b2PolygonShape ground;
    // The box is centred 1.5 below the origin and reaches 1 up from there, so its upper side is at
    // -0.5. The lowest circles end at -0.3 and drop onto it shortly.
    ground.SetAsBox(50, 1, {0, -1.5f}, 0);
    world.CreateBody(&groundDef)->CreateFixture(&ground, 0);
    for (int i = 0; i < 20; ++i) world.Step(0.02f, 8, 3);
    // The profile describes the last step run, and by then the pile is pressed together on the
    // ground. Exact zeros are expected because the times are not measured at all, as opposed to
    // being very short.
    const b2Profile& profile = world.GetProfile();
    EXPECT_EQ(profile.step, 0.0f);
    EXPECT_EQ(profile.solve, 0.0f);
    EXPECT_EQ(profile.collide, 0.0f);
}

}  // namespace
