// Projectiles: homing on the target point the ball drags behind it, what stops them, and how
// hard they push the ball back.

#include "../run/RunFixture.h"
#include "hazards/Projectile.h"
#include "hazards/WayPoint.h"
#include "meta/Achievements.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"
#include "run/CameraScript.h"
#include "run/GameManager.h"

#include <cmath>

// High enough that nothing touches the ground, low enough that positions keep their precision.
constexpr float kHigh = 20000;

// Each test gets a run under way with the ball held at height 20000 over x = 0, which is level 1.
// Shots come from the pool's template and home on the way point, which normally jumps to the ball,
// so tests that need a fixed target call holdWayPoint before placing the point. What stops a shot
// is tested by passing OnTriggerEnter a bare tagged collider or the ball's own. The sound and
// achievement counts run on through a test, so only differences are compared.
class ProjectileWorld : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        loadRun();
        startRun();
        holdBallAt(Vec3{0, kHigh, 0});
        frames(1);
    }
    GameObject& wayPoint() { return object("wayPoint"); }
    int plays(const std::string& sound) { return component<AudioManager>("tag:AudioManager").find(sound)->source->restarts(); }
    int countProjectile() { return component<Achievements>("tag:Achievements").countProjectile; }
    // Runs no frame, so callers advance one for the shot's creation before they use it.
    Projectile& shoot(Vec2 at) {
        GameObject& o = engine().instantiate(engine().templateNamed("Projectile"), Vec3{at.x, at.y, 0});
        return *o.getComponent<Projectile>();
    }
    Collider& tagged(const std::string& tag) {
        GameObject& o = engine().createObject(tag);
        o.setTag(tag);
        return o.addComponent<CircleCollider2D>();
    }
    // The ball stops following the point, so a test can place the point itself.
    void holdWayPoint() { component<WayPoint>("tag:Player").setEnabled(false); }
    // The run level follows the ball's x: level n from x = (n - 1) x 15000.
    void atLevel(int lvl) {
        ball().transform().setPosition(Vec3{(lvl - 1) * 15000.0f, kHigh, 0});
        frames(1);
        ASSERT_EQ(component<GameManager>("tag:GameManager").lvl, lvl);
    }
    Vec3 ballAt() { return ball().transform().position(); }
};

// Up to and including a speed of 1000 the push is 200 plus 3 per level, above it 700 plus 8 per
// level: 2000 at level 40 gives 700 + 320 = 1020. The sign of the speed does not matter; the push
// points left either way.
TEST(ProjectilePush, byLevelAndSpeed) {
    struct Case {
        float speed, lvl, push;
    } cases[] = {{0, 0, -200}, {1000, 0, -200}, {1000, 10, -230}, {1000.5f, 0, -700}, {2000, 40, -1020}, {-900, 5, -215},
                 {-1500, 5, -740}};
    for (auto [speed, lvl, push] : cases) {
        EXPECT_EQ(Projectile::push(speed, lvl), (Vec2{push, 0})) << speed << " at level " << lvl;
    }
}

TEST_F(ProjectileWorld, homesStraightAtThePointFasterAtHigherLevelsAndLandsOnIt) {
    // Otherwise the point would jump back to the ball within half a second and the shot would turn
    // away.
    holdWayPoint();
    atLevel(2);  // 400 + 4 x 2 = 408 units a second
    const Vec3 target = ballAt() + Vec3{300, 0, 0};
    wayPoint().transform().setPosition(target);
    Projectile& p = shoot({target.x - 400, target.y + 300});  // 500 units away
    frames(1);  // its creation
    const Vec3 from = p.transform().position();
    // It already moves in the frame of its creation: 408 / 60 = 6.8 units, which leaves 493.2.
    EXPECT_NEAR((from.xy() - target.xy()).length(), 500 - 408.0f / 60, 1e-2f);
    frames(30);
    const Vec3 to = p.transform().position();
    const Vec2 moved = to.xy() - from.xy();
    // 30 frames are half a second, and half of 408 is 204.
    EXPECT_NEAR(moved.length(), 204, 0.05f) << "4 units a second per level on top of 400";
    EXPECT_NEAR(moved.x / moved.y, -400.0f / 300, 1e-3f) << "straight at the point";
    // Its +x axis points from the target back towards it.
    const Vec2 d = to.xy() - target.xy();
    // The factor 57.29578 turns radians into degrees, the unit of the rotation.
    EXPECT_NEAR(p.transform().rotation(), std::atan2(d.y, d.x) * 57.29578f, 1e-3f);
    // About 289 units are left and a second covers 408, so a shot that did not stop at the point
    // would overshoot it.
    frames(60);
    EXPECT_EQ(p.transform().position(), target) << "lands exactly on the point";
}

TEST_F(ProjectileWorld, aLineStopsItAndCountsTheBladeStopsItWithoutCounting) {
    struct Case {
        const char* tag;
        int counted;
    } cases[] = {{"Line", 1}, {"Blade", 0}, {"Activable", 0}};
    for (auto [tag, counted] : cases) {
        Projectile& p = shoot(ballAt().xy() + Vec2{200, 0});
        frames(1);
        const int before = countProjectile(), sounds = plays("ProjColl");
        p.OnTriggerEnter(tagged(tag));
        // The Activable row is the control: the shot flies on, with no sound and no count.
        const bool stopped = std::string(tag) != "Activable";
        EXPECT_EQ(p.gameObject().activeSelf(), !stopped) << tag;
        EXPECT_EQ(plays("ProjColl") - sounds, stopped ? 1 : 0) << tag;
        EXPECT_EQ(countProjectile() - before, counted) << tag;
        if (stopped) EXPECT_FALSE(p.getComponent<TrailRenderer>()->enabled()) << tag;
        // The shot of the Activable row is still active and must not reach into another row.
        p.gameObject().setActive(false);
    }
}

TEST_F(ProjectileWorld, reachingTheBallPushesItBackUnlessItIsInvisible) {
    atLevel(40);
    struct Case {
        bool invisible;
        Vec2 v, after;
    } cases[] = {{false, {2000, 0}, {980, 0}}, {false, {600, 400}, {280, 400}}, {true, {2000, 0}, {2000, 0}}};
    // At level 40 a speed of 2000 takes the strong push: 2000 - 1020 = 980. The second row adds up
    // to 600 + 400 = 1000, still the weak one: 600 - (200 + 120) = 280, with the vertical 400
    // untouched.
    for (const auto& c : cases) {
        Projectile& p = shoot(ballAt().xy() + Vec2{200, 0});
        frames(1);
        ball().isInvisible = c.invisible;
        ball().rb->velocity = c.v;
        // The push goes by this field, and no frame runs before the hit to bring it in line with
        // the new velocity.
        ball().speed = std::fabs(c.v.x) + std::fabs(c.v.y);
        const int sounds = plays("EnCol");
        p.OnTriggerEnter(*ball().getComponent<Collider>());
        EXPECT_EQ(ball().rb->velocity, c.after) << c.invisible << " " << c.v.x;
        // The ball's hit has its own sound, not the ProjColl of a shot stopped by a line or the
        // blade.
        EXPECT_EQ(plays("EnCol") - sounds, 1) << "the hit sounds either way";
        EXPECT_FALSE(p.gameObject().activeSelf());
    }
}

TEST_F(ProjectileWorld, leavesOnlyWhenLeftOfOneScreenBeyondTheLeftEdge) {
    holdWayPoint();
    component<CameraScript>("Main Camera").setEnabled(false);  // the view edge stays where it is
    const Camera& camera = *Camera::main(engine());
    Projectile& p = shoot(ballAt().xy() + Vec2{0, 300});
    frames(1);
    // It sits on the point, so only the test moves it.
    auto placeBoth = [&](float x) {
        p.transform().setPosition(Vec3{x, kHigh + 300, 0});
        wayPoint().transform().setPosition(Vec3{x, kHigh + 300, 0});
        frames(1);
    };
    // A view x of -1 is one whole view width left of the left edge.
    placeBoth(camera.viewportToWorld({-1, 0, 0}).x);
    EXPECT_TRUE(p.gameObject().activeSelf()) << "exactly on the edge stays";
    // A single unit further is enough, so the comparison is strict.
    placeBoth(camera.viewportToWorld({-1, 0, 0}).x - 1);
    EXPECT_FALSE(p.gameObject().activeSelf());
    EXPECT_FALSE(p.getComponent<TrailRenderer>()->enabled());
}

TEST_F(ProjectileWorld, aPooledShotHandedOutAgainStartsWithAClearedTrail) {
    Projectile& p = shoot(ballAt().xy() + Vec2{300, 0});
    // Gives the trail some points, without which the check for an empty one would prove nothing.
    frames(10);
    ASSERT_GT(p.getComponent<TrailRenderer>()->points().size(), 0u);
    p.OnTriggerEnter(tagged("Line"));
    p.gameObject().setActive(true);
    EXPECT_TRUE(p.getComponent<TrailRenderer>()->enabled());
    // No frame has run since the activation, so the activation itself clears the trail. Old points
    // would draw a streak from where the shot was last stopped.
    EXPECT_EQ(p.getComponent<TrailRenderer>()->points().size(), 0u);
}

// The point jumps to the ball every half second, so it trails where the ball was.
TEST_F(ProjectileWorld, theTargetPointJumpsToTheBallEveryHalfSecond) {
    frames(40);  // at least one jump
    // Sets a full half second, so the count of frames below starts from a known moment.
    component<WayPoint>("tag:Player").timer = 0.5f;
    ball().rb->velocity = {600, 0};
    const Vec3 start = wayPoint().transform().position();
    frames(29);
    EXPECT_EQ(wayPoint().transform().position(), start) << "not yet";
    // 30 frames make exactly 0.5 s, where rounding may put the jump on either side; the 31st
    // settles it.
    frames(2);
    // Two physics steps of 0.02 s at 600 units a second make the 24 units of slack.
    EXPECT_NEAR(wayPoint().transform().position().x, ballAt().x, 2 * 600 * 0.02f + 0.1f) << "where the ball was a frame ago at most";
    // In half a second the ball covers about 300 units, so a point that had not jumped would fail
    // this.
    EXPECT_GT(wayPoint().transform().position().x, start.x + 250);
}
