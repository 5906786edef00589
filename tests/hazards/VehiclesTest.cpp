// Vehicles: the rides (how long, how fast, the rocket's steering, the motorbike on the lines),
// what a vehicle sweeps on its way and what it leaves, and the ship's ride cut short.

#include "../run/RunFixture.h"
#include "hazards/Fusee.h"
#include "hazards/Moto.h"
#include "hazards/Rides.h"
#include "hazards/Vaisseau.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "run/BallScript.h"

#include <cmath>

namespace {

int countNamed(Engine& engine, const std::string& name) {
    int n = 0;
    for (const auto& o : engine.objects())
        if (o->name == name && o->activeInHierarchy() && !o->destroyed()) ++n;
    return n;
}

// The explosion clone nearest to a point, or nullptr.
GameObject* blastNear(Engine& engine, const std::string& name, Vec2 at, float within) {
    for (const auto& o : engine.objects())
        if (o->name == name && !o->destroyed() && (o->transform().position().xy() - at).length() < within) return o.get();
    return nullptr;
}

}  // namespace

// The ball waits high in a sky with no lines, weightless, so that only the vehicles move it.
class VehicleWorld : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        loadRun();
        startRun();
        holdBallAt(Vec3{0, 1e6f, 0});
        frames(2);
    }
    Vec2 ballAt() { return ball().transform().position().xy(); }
    GameObject& place(const std::string& templateName, Vec2 at) {
        return engine().instantiate(engine().templateNamed(templateName), Vec3{at.x, at.y, 0});
    }
    // One frame long enough to hold at least one physics step.
    void step() { engine().frame(0.025f); }
    // A vehicle placed off the ball and boarded at once, as the ball's touch does, with the
    // ball's speed at that moment.
    template <class V> V& board(const std::string& kind, float speed) {
        GameObject& o = place(kind, ballAt() + Vec2{0, -600});
        frames(1);
        ball().speed = speed;
        V& vehicle = *o.getComponent<V>();
        vehicle.TriggerEffect();
        return vehicle;
    }
    bool trailShown() { return ball().getComponent<TrailRenderer>()->enabled(); }
    Vec2 velocityOf(Component& c) { return c.getComponent<Rigidbody2D>()->velocity; }
};

TEST(RideSpeed, aFastBallGainsTwoHundredASlowOneTakesTheFloor) {
    struct Case {
        float entered, floor, rides;
    } cases[] = {{1800, 1500, 1500}, {2000, 1500, 2200}, {1800.5f, 1500, 2000.5f}, {0, 1500, 1500},
                 {1800, 1800, 1800}, {1000, 1800, 1800}, {3000, 1800, 3200}};
    for (auto [entered, floor, rides] : cases) EXPECT_FLOAT_EQ(rideSpeed(entered, floor), rides) << entered;
}

TEST_F(VehicleWorld, rocketAndShipFlyAtTheirRideSpeedsAndCarryTheBall) {
    struct Case {
        const char* kind;
        float entered;
        Vec2 velocity;
    } cases[] = {{"Fusee", 1800, {1500, 0}}, {"Fusee", 2000, {2200, 0}}, {"Vaisseau", 1800, {1800, 0}},
                 {"Vaisseau", 1000, {1800, 0}}, {"Vaisseau", 2600, {2800, 0}}};
    for (auto [kind, entered, velocity] : cases) {
        Component* vehicle = std::string(kind) == "Fusee" ? static_cast<Component*>(&board<Fusee>(kind, entered))
                                                          : &board<Vaisseau>(kind, entered);
        frames(3);
        EXPECT_NEAR(velocityOf(*vehicle).x, velocity.x, 0.01f) << kind << " entered at " << entered;
        EXPECT_NEAR(velocityOf(*vehicle).y, velocity.y, 0.01f) << kind << " entered at " << entered;
        EXPECT_TRUE(ball().isInvisible) << kind;
        EXPECT_EQ(ballAt(), vehicle->transform().position().xy()) << kind << ": the ball rides at its centre";
        vehicle->gameObject().setActive(false);  // next row: a fresh vehicle
        frames(1);
    }
}

// A second touch during a ride changes nothing: the ride ends its own time after the first.
TEST_F(VehicleWorld, aSecondTouchDoesNotRestartTheRide) {
    struct Case {
        const char* kind;
        float seconds;
    } cases[] = {{"Fusee", 8}, {"Moto", 10}, {"Vaisseau", 15}};
    for (auto [kind, seconds] : cases) {
        ball().transform().setPosition(Vec3{ballAt().x, 1e6f, 0});
        ball().rb->velocity = {0, 0};
        GameObject& o = place(kind, ballAt() + Vec2{0, -600});
        frames(1);
        auto* activable = dynamic_cast<IActivableObject*>(o.getComponent(kind));
        activable->TriggerEffect();
        frames(4 * 60);
        activable->TriggerEffect();
        frames(static_cast<int>((seconds - 4) * 60) - 6);
        EXPECT_TRUE(o.activeSelf()) << kind << " just before its time";
        frames(12);
        EXPECT_FALSE(o.activeSelf()) << kind << " ended " << seconds << " s after the first touch";
        EXPECT_FALSE(ball().isInvisible) << kind;
        EXPECT_TRUE(blastNear(engine(), std::string(kind) + "Blast", o.transform().position().xy(), 1)) << kind;
    }
}

// 0.7 degrees a frame while the finger is held above or below the screen's middle, tested
// before the step: from 0 the angle reaches 40.6 after 58 frames and stays there.
TEST_F(VehicleWorld, rocketSteersPerFrameUpToItsLimits) {
    Fusee& rocket = board<Fusee>("Fusee", 2000);
    const float w = static_cast<float>(engine().screen.width), h = static_cast<float>(engine().screen.height);
    frames(1);
    ASSERT_FLOAT_EQ(rocket.direction, 0);
    struct Case {
        float y;  // screen share, from the bottom
        int frames;
        float direction;
    } cases[] = {{0.75f, 1, 0.7f}, {0.75f, 57, 40.6f}, {0.75f, 30, 40.6f}, {0.5f, 20, 40.6f},
                 {0.25f, 1, 39.9f}, {0.25f, 200, -40.6f}};
    engine().input.press(0, {0.4f * w, 0.75f * h});
    for (auto [y, n, direction] : cases) {
        engine().input.move(0, {0.4f * w, y * h});
        frames(n);
        EXPECT_NEAR(rocket.direction, direction, 1e-3f) << "after " << n << " frames at " << y;
    }
    const Vec2 v = velocityOf(rocket);
    EXPECT_NEAR(std::atan2(v.y, v.x) * 180 / 3.14159265f, -40.6f, 1e-2f);
    EXPECT_NEAR(v.length(), 2200, 0.1f);
    EXPECT_FALSE(trailShown()) << "hidden every frame of the ride";

    engine().time.timeScale = 0;
    engine().input.move(0, {0.4f * w, 0.75f * h});
    frames(10);
    EXPECT_NEAR(rocket.direction, -40.6f, 1e-3f) << "paused, the finger steers nothing";
    engine().time.timeScale = 1;

    engine().input.releaseAt(0);
    frames(1);
    const float kept = rocket.direction;
    frames(10);
    EXPECT_FLOAT_EQ(rocket.direction, kept) << "no finger, no steering";
}

// What a vehicle sweeps, idle or ridden: every activable object but the collectibles, the
// magnet and (unless it is under way) other vehicles. A swept object leaves with an explosion
// at its own place, or the motorbike's for the motorbike.
TEST_F(VehicleWorld, sweepsEveryActivableButCollectiblesAndIdleVehicles) {
    struct Case {
        const char* vehicle;
        bool riding;
        const char* other;
        bool swept;
    } cases[] = {
        {"Fusee", false, "Boost", true},     {"Fusee", false, "Canon", true},   {"Fusee", false, "Gold", false},
        {"Fusee", false, "Energy", false},   {"Fusee", false, "Ink", false},    {"Fusee", false, "Aimant", false},
        {"Fusee", false, "Moto", false},     {"Fusee", true, "Moto", true},     {"Fusee", true, "Gold", false},
        {"Moto", false, "Accelerateur", true}, {"Moto", false, "Gold", false},  {"Moto", false, "Vaisseau", false},
        {"Moto", true, "Fusee", true},       {"Moto", true, "Energy", false},   {"Vaisseau", false, "Downer", true},
        {"Vaisseau", false, "Ink", false},   {"Vaisseau", false, "Fusee", false}, {"Vaisseau", true, "Moto", true},
        {"Vaisseau", true, "Aimant", false},
    };
    float x = 2000;
    for (auto [vehicle, riding, other, swept] : cases) {
        x += 3000;
        ball().transform().setPosition(Vec3{x, 1e6f, 0});
        frames(1);
        const Vec2 at = ballAt() + Vec2{600, -600};
        GameObject& v = place(vehicle, at);
        if (riding) {
            if (auto* f = v.getComponent<Fusee>()) f->isTouched = true;
            if (auto* m = v.getComponent<Moto>()) m->isTouched = true;
            if (auto* s = v.getComponent<Vaisseau>()) s->isTouched = true;
        }
        GameObject& o = place(other, at + Vec2{40, -20});
        step();  // the contact, before a ride would bring the ball along
        const std::string blast = std::string(vehicle) + "Blast";
        const Vec2 shownAt = std::string(vehicle) == "Moto" ? at : at + Vec2{40, -20};
        const std::string row = std::string(vehicle) + (riding ? " ridden" : " idle") + " over " + other;
        EXPECT_EQ(!o.activeSelf(), swept) << row;
        EXPECT_EQ(blastNear(engine(), blast, shownAt, 1) != nullptr, swept) << row;
        EXPECT_TRUE(v.activeSelf()) << row << ": the vehicle stays";
        v.setActive(false);
        o.setActive(false);
    }
}

// Projectiles and drawn lines go only while the ball is untouchable, with no explosion.
TEST_F(VehicleWorld, projectilesAndLinesGoWhileTheBallIsUntouchable) {
    struct Case {
        const char* vehicle;
        const char* other;
        bool invisible, removed;
    } cases[] = {{"Fusee", "Projectile", true, true}, {"Fusee", "Projectile", false, false},
                 {"Fusee", "Line", true, true},       {"Fusee", "Line", false, false},
                 {"Vaisseau", "Line", true, true},    {"Moto", "Line", true, false},
                 {"Moto", "Projectile", true, false}};
    float x = 2000;
    for (auto [vehicle, other, invisible, removed] : cases) {
        x += 3000;
        ball().transform().setPosition(Vec3{x, 1e6f, 0});
        frames(1);
        const Vec2 at = ballAt() + Vec2{600, -600};
        GameObject& v = place(vehicle, at);
        GameObject& o = place(other, at + Vec2{30, 0});
        if (std::string(other) == "Line") o.getComponent<EdgeCollider2D>()->setPoints({{-60, 0}, {60, 0}});
        ball().isInvisible = invisible;
        step();
        const std::string row = std::string(vehicle) + " meets " + other + (invisible ? ", ball untouchable" : "");
        EXPECT_EQ(!o.activeSelf(), removed) << row;
        EXPECT_EQ(countNamed(engine(), std::string(vehicle) + "Blast"), 0) << row;
        ball().isInvisible = false;
        v.setActive(false);
        o.setActive(false);
    }
}

// A projectile or a creature reaching a ridden ship ends the ride at once: the ship explodes
// where it was, the ball falls visible from there with its trail, and the blade goes. A creature
// is swept in the same contact; a projectile flies on.
TEST_F(VehicleWorld, aProjectileOrACreatureEndsAShipRideAtOnce) {
    struct Case {
        const char* hitBy;
        bool hitterSwept;
    } cases[] = {{"Projectile", false}, {"Enn", true}};
    for (auto [hitBy, hitterSwept] : cases) {
        ball().rb->gravityScale = 0;
        ball().rb->velocity = {0, 0};
        ball().transform().setPosition(Vec3{ballAt().x + 5000, 1e6f, 0});
        frames(1);
        Vaisseau& ship = board<Vaisseau>("Vaisseau", 2000);
        frames(30);
        ASSERT_TRUE(ship.blade && ship.blade->activeSelf()) << "the blade is out for the ride";
        ball().rb->gravityScale = 10;
        const Vec2 hitAt = ballAt() + Vec2{60, 0};
        GameObject& hitter = place(hitBy, hitAt);
        step();
        const Vec2 lastAt = ship.transform().position().xy();
        EXPECT_FALSE(ship.gameObject().activeSelf()) << hitBy;
        EXPECT_FALSE(ship.isTouched) << hitBy;
        EXPECT_FALSE(ball().isInvisible) << hitBy;
        EXPECT_FALSE(ship.blade->activeSelf()) << hitBy;
        EXPECT_TRUE(blastNear(engine(), "VaisseauBlast", lastAt, 1)) << hitBy;
        EXPECT_EQ(!hitter.activeSelf(), hitterSwept) << hitBy;
        EXPECT_EQ(blastNear(engine(), "VaisseauBlast", hitter.transform().position().xy(), 1) != nullptr, hitterSwept)
            << hitBy;
        hitter.setActive(false);  // keep it off the falling ball
        frames(1);
        EXPECT_TRUE(trailShown()) << hitBy;
        const float y = ballAt().y;
        frames(30);
        EXPECT_LT(ballAt().y, y) << hitBy << ": no longer carried, it falls";
    }
}

// Ridden or idle, a ship hit while the ball is untouchable for another reason is lost too; a
// ship hit while the ball is touchable stays.
TEST_F(VehicleWorld, anIdleShipHitWhileTheBallIsUntouchableExplodesAndClearsIt) {
    for (bool invisible : {false, true}) {
        GameObject& ship = place("Vaisseau", ballAt() + Vec2{600, -600});
        frames(1);
        ball().isInvisible = invisible;
        place("Projectile", ship.transform().position().xy() + Vec2{50, 0});
        step();
        EXPECT_EQ(ship.activeSelf(), !invisible) << invisible;
        EXPECT_FALSE(ball().isInvisible) << invisible;
        ship.setActive(false);
    }
}

// The motorbike falls onto a line, rolls on it with its solid wheels and gets a push forward
// when it lands; the ball rides above the wheels, touchable, without its trail at first.
TEST_F(VehicleWorld, motorbikeFallsOntoALineAndIsPushedForward) {
    Moto& bike = board<Moto>("Moto", 500);
    const Vec2 start = bike.transform().position().xy();
    GameObject& line = place("Line", start + Vec2{0, -400});
    line.getComponent<EdgeCollider2D>()->setPoints({{-2000, 0}, {4000, 0}});
    EXPECT_FALSE(trailShown()) << "hidden when the ride begins";
    EXPECT_FALSE(ball().isInvisible);
    frames(1);
    auto& rb = *bike.getComponent<Rigidbody2D>();
    EXPECT_FLOAT_EQ(rb.gravityScale, Moto::kRideGravity);
    EXPECT_FALSE(bike.getComponent<CircleCollider2D>()->isTrigger);
    float vxBefore = 0;
    bool landed = false;
    for (int i = 0; i < 120 && !landed; ++i) {
        vxBefore = rb.velocity.x;
        frames(1);
        landed = rb.velocity.x > vxBefore + 40;
    }
    ASSERT_TRUE(landed) << "pushed forward on landing";
    EXPECT_NEAR(rb.velocity.x - vxBefore, Moto::linePush(ball().speed), 5);
    frames(60);
    const float y = bike.transform().position().y;
    EXPECT_NEAR(y - (start.y - 400), bike.reachBelow(), 8) << "rests on its wheels";
    EXPECT_GT(ballAt().y - (start.y - 400), bike.reachBelow() - 1) << "the ball rides above the line";
    EXPECT_EQ(ballAt(), bike.transform().position().xy());
}

TEST(MotoPush, weakerAboveSpeed3200) {
    struct Case {
        float speed, push;
    } cases[] = {{0, 50}, {3199.9f, 50}, {3200, 15}, {9000, 15}};
    for (auto [speed, push] : cases) EXPECT_EQ(Moto::linePush(speed), push) << speed;
}

// A vehicle taken away in the middle of its ride (another vehicle swept it) lets the ball go:
// touchable again, trail back, blade put away.
TEST_F(VehicleWorld, aVehicleTakenAwayDuringItsRideLetsTheBallGo) {
    for (const char* kind : {"Fusee", "Moto", "Vaisseau"}) {
        GameObject& o = place(kind, ballAt() + Vec2{0, -600});
        frames(1);
        dynamic_cast<IActivableObject*>(o.getComponent(kind))->TriggerEffect();
        frames(10);
        o.setActive(false);
        EXPECT_FALSE(ball().isInvisible) << kind;
        EXPECT_TRUE(trailShown()) << kind;
        EXPECT_FALSE(object("Blade").activeSelf()) << kind;
        int blasts = 0;
        for (int i = 0; i < 16 * 60; ++i) frames(1), blasts += countNamed(engine(), std::string(kind) + "Blast");
        EXPECT_EQ(blasts, 0) << kind << ": its ride ended with it";
    }
}

// An idle rocket the ball has left far behind goes back to its pool; a ridden one goes with
// the ball. A motorbike leaves the same way; a ship stays where the scene put it.
TEST_F(VehicleWorld, idleRocketsAndBikesLeftBehindGoBackToTheirPools) {
    struct Case {
        const char* kind;
        bool leaves;
    } cases[] = {{"Fusee", true}, {"Moto", true}, {"Vaisseau", false}};
    for (auto [kind, leaves] : cases) {
        GameObject& o = place(kind, ballAt() + Vec2{-200, -600});
        frames(2);
        EXPECT_TRUE(o.activeSelf()) << kind;
        ball().transform().setPosition(Vec3{ballAt().x + 30000, ballAt().y, 0});
        frames(30);
        EXPECT_EQ(!o.activeSelf(), leaves) << kind;
        o.setActive(false);
    }
}

// A vehicle handed out again by its pool floats still where it is placed.
TEST_F(VehicleWorld, aVehicleHandedOutAgainStartsStill) {
    for (const char* kind : {"Fusee", "Moto", "Vaisseau"}) {
        GameObject& o = place(kind, ballAt() + Vec2{0, -600});
        frames(1);
        dynamic_cast<IActivableObject*>(o.getComponent(kind))->TriggerEffect();
        frames(30);
        ASSERT_GT(o.getComponent<Rigidbody2D>()->velocity.length(), 100) << kind;
        o.setActive(false);
        ball().rb->velocity = {0, 0};
        const Vec2 placed = ballAt() + Vec2{800, 0};
        o.transform().setPosition(placed);
        o.setActive(true);
        frames(20);
        EXPECT_EQ(o.getComponent<Rigidbody2D>()->velocity, Vec2{}) << kind;
        EXPECT_EQ(o.transform().position().xy(), placed) << kind;
        o.setActive(false);
    }
}
