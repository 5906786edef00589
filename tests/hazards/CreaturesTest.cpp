// Creatures: the small one's single shot as it comes into view and its knock-back, what it
// gives way to; the big one pinned at three quarters of the view, bursting 5 s of real time
// later whatever the time scale, and what the blade and the ball do to it.

#include "../run/RunFixture.h"
#include "hazards/Enn.h"
#include "hazards/GrosEnn.h"
#include "hazards/Projectile.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"
#include "run/CameraScript.h"
#include "run/GameManager.h"
#include "run/PauseButton.h"

#include <algorithm>

namespace {

// High enough that nothing touches the ground, low enough that positions keep their precision.
constexpr float kHigh = 20000;

// Only objects active in the hierarchy count, so a clone put back in its pool or hidden by a test
// drops out, while a clone left active by an earlier row still adds to the total.
int countNamed(Engine& engine, const std::string& name) {
    int n = 0;
    for (const auto& o : engine.objects())
        if (o->name == name && o->activeInHierarchy()) ++n;
    return n;
}

// Lists the active shots in the engine's own object order, so a caller that compares several
// places has to sort them first.
std::vector<Vec2> shotsAt(Engine& engine) {
    std::vector<Vec2> at;
    for (const auto& o : engine.objects())
        if (o->name == "EnnShot" && o->activeInHierarchy()) at.push_back(o->transform().position().xy());
    return at;
}

}  // namespace

// Each test starts with the run under way and the ball held at height 20000 over x = 0, which is
// level 1. Most tests place a creature from its template, run a frame or two so that it is
// created, then call TriggerEffect or OnTriggerEnter themselves, so the outcome does not hang on a
// physics contact. Tests that depend on the edges of the view call holdCamera before they measure
// them.
class CreatureWorld : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        loadRun();
        startRun();
        holdBallAt(Vec3{0, kHigh, 0});
        frames(1);
    }
    Vec3 ballAt() { return ball().transform().position(); }
    const Camera& camera() { return *Camera::main(engine()); }
    // Takes shares of the view, counted from its bottom left corner. Values outside 0 to 1 are
    // valid and reach beyond the screen: y = -0.5 is half a view height under the bottom edge.
    Vec2 viewport(float x, float y) { return camera().viewportToWorld({x, y, 0}).xy(); }
    // The view stays where it is, so its edges are fixed points: no framing, no zoom under way.
    void holdCamera() {
        auto& framing = component<CameraScript>("Main Camera");
        framing.setEnabled(false);
        framing.stopAllRoutines();
    }
    // The count runs on for the whole test, so callers read it before and after an action and
    // compare the difference. The sound must exist, since the result of find is used unchecked.
    int plays(const std::string& sound) { return component<AudioManager>("tag:AudioManager").find(sound)->source->restarts(); }
    // The template must carry a T, as the pointer is dereferenced unchecked. No frame runs here,
    // so a caller advances at least one before it expects the creature to act.
    template <class T> T& place(const std::string& templ, Vec2 at) {
        GameObject& o = engine().instantiate(engine().templateNamed(templ), Vec3{at.x, at.y, 0});
        return *o.getComponent<T>();
    }
    // For handing a real template's collider to a handler by hand. The object stands 100000 to the
    // left, far from the creature under test, so the physics cannot bring the two together on its
    // own.
    Collider& colliderOf(const std::string& templ) {
        return *engine().instantiate(engine().templateNamed(templ), Vec3{-1e5f, kHigh, 0}).getComponent<Collider>();
    }
    // A bare object with nothing but a tag and a collider, so whatever a handler does with it
    // follows from the tag alone.
    Collider& tagged(const std::string& tag) {
        GameObject& o = engine().createObject(tag);
        o.setTag(tag);
        return o.addComponent<CircleCollider2D>();
    }
    // The run level follows the ball's x: level n from x = (n - 1) x 15000.
    void atLevel(int lvl) {
        // Level 10, for example, puts the ball at x = 9 x 15000 = 135000. The frame that follows
        // lets the run work out its level from there.
        ball().transform().setPosition(Vec3{(lvl - 1) * 15000.0f, kHigh, 0});
        frames(1);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test body
        // would still run on at the wrong level.
        ASSERT_EQ(component<GameManager>("tag:GameManager").lvl, lvl);
    }
};

// The push is 5000 plus 20 per level, pointing left: level 10 gives -(5000 + 200) = -5200. The
// vertical part stays 0.
TEST(EnnPush, growsWithTheLevel) {
    struct Case {
        float lvl, push;
    } cases[] = {{0, -5000}, {1, -5020}, {10, -5200}, {40, -5800}};
    for (auto [lvl, push] : cases) EXPECT_EQ(Enn::push(lvl), (Vec2{push, 0})) << lvl;
}

// The window spans 0.1 to 0.9 of the view's width and, in height, half a view beyond the bottom
// and the top. Each edge is tried exactly on the line, which must not fire, and one unit inside,
// which must.
TEST_F(CreatureWorld, anEnnFiresOnceOnlyStrictlyInsideItsWindow) {
    holdCamera();
    const float left = viewport(0.1f, 0).x, right = viewport(0.9f, 0).x;
    const float bottom = viewport(0, -0.5f).y, top = viewport(0, 1.5f).y, middleY = viewport(0, 0.5f).y;
    const float middleX = viewport(0.5f, 0).x;
    struct Case {
        float x, y;
        bool fires;
    } cases[] = {{right, middleY, false},       {right - 1, middleY, true}, {left, middleY, false},
                 {left + 1, middleY, true},     {middleX, top, false},      {middleX, top - 1, true},
                 {middleX, bottom, false},      {middleX, bottom + 1, true}, {middleX, top + 400, false},
                 {right + 500, middleY, false}};
    for (auto [x, y, fires] : cases) {
        // The bare rule and a placed creature are both checked against the same row, so the
        // creature cannot drift from the rule unnoticed.
        EXPECT_EQ(Enn::inFiringWindow(camera(), {x, y}), fires) << x << ", " << y;
        Enn& enn = place<Enn>("Enn", {x, y});
        frames(2);  // its creation, then a frame in place
        EXPECT_EQ(enn.isCreated, fires) << x << ", " << y;
        EXPECT_EQ(countNamed(engine(), "EnnShot"), fires ? 1 : 0) << x << ", " << y;
        // A creature that fired again while still in the window would bring the count to 2 here.
        frames(5);
        EXPECT_EQ(countNamed(engine(), "EnnShot"), fires ? 1 : 0) << "one shot per activation";
        enn.gameObject().setActive(false);
        // The next row counts active shots from zero, so this row's shot has to be hidden as well
        // as its creature.
        for (const auto& o : engine().objects())
            if (o->name == "EnnShot") o->setActive(false);
    }
}

TEST_F(CreatureWorld, anEnnAtTheRightEdgeFiresWhenItMovesStrictlyLeftOfItAndAgainAfterReactivation) {
    holdCamera();
    const float right = viewport(0.9f, 0).x, y = viewport(0, 0.5f).y;
    Enn& enn = place<Enn>("Enn", {right, y});
    frames(3);
    EXPECT_FALSE(enn.isCreated);
    enn.transform().setPosition(Vec3{right - 0.5f, y, 0});
    frames(1);
    EXPECT_TRUE(enn.isCreated);
    const std::vector<Vec2> shots = shotsAt(engine());
    ASSERT_EQ(shots.size(), 1u);
    // The tolerance of 8 leaves room for movement within the frame that fired the shot.
    EXPECT_NEAR(shots[0].x, right - 0.5f, 8) << "fired from where it stands";
    // Handed out again by its pool, it is armed again.
    enn.gameObject().setActive(false);
    enn.gameObject().setActive(true);
    // No frame has run since the reactivation, so the flag must be cleared by the activation
    // itself.
    EXPECT_FALSE(enn.isCreated);
    frames(1);
    EXPECT_TRUE(enn.isCreated);
    // The first shot is still active, so the second one brings the total to 2.
    EXPECT_EQ(countNamed(engine(), "EnnShot"), 2);
}

TEST_F(CreatureWorld, theBallRunningIntoAnEnnIsKnockedBackByLevelUnlessInvisible) {
    atLevel(10);
    struct Case {
        bool invisible;
        float after;
    } cases[] = {{false, 3000 - 5200}, {true, 3000}};
    // At level 10 the push of -5200 is added to the ball's speed: 3000 - 5200 = -2200. An
    // invisible ball keeps its 3000, yet the creature still sounds, pops and leaves.
    for (auto [invisible, after] : cases) {
        Enn& enn = place<Enn>("Enn", ballAt().xy() + Vec2{600, 0});
        frames(1);
        ball().isInvisible = invisible;
        // Set after the frame and right before the call, so that nothing moves or slows the ball
        // in between and the result can be compared exactly.
        ball().rb->velocity = {3000, 0};
        const int sounds = plays("EnCol"), pops = countNamed(engine(), "EnnPop");
        enn.TriggerEffect();
        EXPECT_EQ(ball().rb->velocity, (Vec2{after, 0})) << invisible;
        EXPECT_EQ(plays("EnCol") - sounds, 1) << invisible;
        EXPECT_EQ(countNamed(engine(), "EnnPop") - pops, 1) << invisible;
        EXPECT_FALSE(enn.gameObject().activeSelf()) << invisible;
    }
    ball().isInvisible = false;
}

// Through the physics: the template's trigger and tag make the ball's touch reach it.
TEST_F(CreatureWorld, aBallFlyingIntoAnEnnBouncesBack) {
    Enn& enn = place<Enn>("Enn", ballAt().xy() + Vec2{150, 0});
    frames(1);
    ball().rb->velocity = {1500, 0};
    // At 1500 units a second the 150 units take about 6 frames; 30 is only a ceiling that keeps a
    // miss from looping on.
    for (int i = 0; i < 30 && enn.gameObject().activeSelf(); ++i) frames(1);
    EXPECT_FALSE(enn.gameObject().activeSelf());
    // At level 1 the push is -5020, so about 1500 - 5020 = -3520 is left. The bound of -3000
    // leaves some margin.
    EXPECT_LT(ball().rb->velocity.x, -3000);
}

// The sounds column serves for the pops too: the blade gives one of each, while a creature that
// makes way for a pickup goes silently.
TEST_F(CreatureWorld, anEnnGivesWayToPickupsButNotToCollectiblesAndTheBladeCutsIt) {
    struct Case {
        const char* other;
        bool fromTemplate, leaves;
        int sounds;
    } cases[] = {{"Boost", true, true, 0},  {"Accelerateur", true, true, 0}, {"Gold", true, false, 0},
                 {"Energy", true, false, 0}, {"Ink", true, false, 0},        {"Blade", false, true, 1},
                 {"Line", false, false, 0},  {"Projectile", false, false, 0}};
    for (auto [other, fromTemplate, leaves, sounds] : cases) {
        // Well away from the ball, so that the collider passed below is the only thing that can
        // make the creature leave.
        Enn& enn = place<Enn>("Enn", ballAt().xy() + Vec2{900, 3000});
        frames(1);
        Collider& c = fromTemplate ? colliderOf(other) : tagged(other);
        const int before = plays("EnCol"), pops = countNamed(engine(), "EnnPop");
        enn.OnTriggerEnter(c);
        EXPECT_EQ(enn.gameObject().activeSelf(), !leaves) << other;
        EXPECT_EQ(plays("EnCol") - before, sounds) << other;
        EXPECT_EQ(countNamed(engine(), "EnnPop") - pops, sounds) << other;
        enn.gameObject().setActive(false);
        c.gameObject().setActive(false);
    }
}

TEST_F(CreatureWorld, aCreaturesShotIsRemovedOnceItStops) {
    holdCamera();
    Enn& enn = place<Enn>("Enn", viewport(0.5f, 0.8f));
    frames(2);
    ASSERT_TRUE(enn.isCreated);
    GameObject* shot = nullptr;
    // A raw pointer into the engine's list, good only while the object exists. After the shot is
    // removed the test looks it up by name and does not touch this pointer again.
    for (const auto& o : engine().objects())
        if (o->name == "EnnShot") shot = o.get();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->getComponent<Projectile>()->destroyOnLeave);
    shot->getComponent<Projectile>()->OnTriggerEnter(tagged("Line"));
    // The removal shows in the engine's list only once a frame has passed.
    frames(1);
    // The search takes in inactive objects too, so a shot that was merely switched off would fail
    // the test.
    const bool gone = std::none_of(engine().objects().begin(), engine().objects().end(),
                                   [](const auto& o) { return o->name == "EnnShot"; });
    EXPECT_TRUE(gone) << "no pool keeps it, so nothing is left behind";
    // A pool's own shot stays for its pool.
    GameObject& pooled = engine().instantiate(engine().templateNamed("Projectile"), ballAt() + Vec3{300, 0, 0});
    frames(1);
    pooled.getComponent<Projectile>()->OnTriggerEnter(tagged("Line"));
    frames(1);
    // Compares addresses only, so the check holds even if the object were gone.
    EXPECT_NE(std::find_if(engine().objects().begin(), engine().objects().end(),
                           [&](const auto& o) { return o.get() == &pooled; }),
              engine().objects().end());
}

// Right, left, above and below at 100, one more 200 below, and the centre itself. The order counts
// here, because the lists are compared unsorted.
TEST(GrosEnnBurst, sixPointsAroundIt) {
    const auto p = GrosEnn::burstPoints({1000, 500});
    const std::vector<Vec2> expected{{1100, 500}, {900, 500}, {1000, 600}, {1000, 400}, {1000, 300}, {1000, 500}};
    EXPECT_EQ(std::vector<Vec2>(p.begin(), p.end()), expected);
}

TEST_F(CreatureWorld, aGrosEnnWaitsRightOfTheLineThenBurstsFiveRealSecondsLaterThroughAPause) {
    holdCamera();
    const float line = viewport(GrosEnn::kPinLine, 0).x, y = viewport(0, 0.6f).y;
    GrosEnn& gros = place<GrosEnn>("GrosEnn", {line, y});
    frames(30);
    EXPECT_FALSE(gros.isPinned) << "on the line is not left of it";
    EXPECT_EQ(gros.transform().localScale, (Vec3{1, 1, 1}));
    gros.transform().setPosition(Vec3{line - 40, y, 0});
    frames(2);  // a physics step sees it
    // Placed 40 left of the line, it must be put back exactly onto it, not pinned where it was
    // found.
    ASSERT_TRUE(gros.isPinned);
    EXPECT_EQ(gros.getComponent<Animator>()->currentState(), "GrosEnnAnim");
    EXPECT_EQ(gros.transform().position().x, line) << "pinned on the line";
    // The player pauses at once: the world freezes, the burst does not wait for it.
    component<PauseButton>("Canvas/PauseButton").TogglePause();
    ASSERT_EQ(engine().time.timeScale, 0);
    // With time frozen, only the real clock can move the charge on: 240 frames are 4 s, one short
    // of the burst.
    frames(60 * 4);
    EXPECT_TRUE(gros.gameObject().activeSelf());
    EXPECT_GT(gros.transform().localScale.x, 1.15f) << "the charge plays on in real time";
    EXPECT_TRUE(shotsAt(engine()).empty());
    const int sounds = plays("EnCol");
    // With the 240 frames before, at least 302 have passed since the pin, just over the 300 that
    // make 5 s.
    frames(60 + 2);
    EXPECT_FALSE(gros.gameObject().activeSelf()) << "burst 5 s after it was pinned";
    EXPECT_TRUE(gros.isCreated);
    EXPECT_EQ(plays("EnCol") - sounds, 1);
    EXPECT_EQ(countNamed(engine(), "GrosEnnBurst"), 1);
    std::vector<Vec2> shots = shotsAt(engine());
    std::vector<Vec2> expected;
    for (Vec2 p : GrosEnn::burstPoints({line, y})) expected.push_back(p);
    // Four of the six points share the same x, so y has to settle their order. Both lists are
    // sorted because the engine's object order need not match that of burstPoints.
    auto byXY = [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::sort(shots.begin(), shots.end(), byXY);
    std::sort(expected.begin(), expected.end(), byXY);
    EXPECT_EQ(shots, expected) << "six shots around its pinned place, frozen with the world";
    // Longer than a whole charge, so a second burst would have added six more shots by now.
    frames(60 * 6);
    EXPECT_EQ(shotsAt(engine()).size(), 6u) << "one burst only";
}

// The camera follows a fast ball: the line keeps running past the pinned creature, which
// follows it; the charge is not started again, so it plays through and bursts on time.
TEST_F(CreatureWorld, aPinnedGrosEnnFollowsTheViewAndChargesOnce) {
    ball().rb->velocity = {1500, 0};
    frames(90);  // the zoom settles at the ball's speed
    // Starts at 0.8 of the view, right of the line, and is pinned only when the moving view
    // carries the line past it.
    GrosEnn& gros = place<GrosEnn>("GrosEnn", viewport(0.8f, 0.6f));
    int pinnedFrame = -1;
    float scaleAt4s = 0;
    // The charge takes 5 of these 6 s, so the pin has to come within the first one.
    for (int f = 0; f < 60 * 6 && gros.gameObject().activeSelf(); ++f) {
        // Renewed each frame, so that the ball's speed, and with it the zoom, stays steady.
        ball().rb->velocity = {1500, 0};
        frames(1);
        if (gros.isPinned && pinnedFrame < 0) pinnedFrame = f;
        // The zoom that eases with the ball's speed may move the line a little after the pin.
        const float slack = 0.02f * (viewport(1, 0).x - viewport(0, 0).x);
        // The frame of the pin and the next one are skipped while it settles on the line. Once it
        // has burst it is inactive and no longer follows.
        if (pinnedFrame >= 0 && f - pinnedFrame > 1 && gros.gameObject().activeSelf())
            EXPECT_NEAR(gros.transform().position().x, viewport(GrosEnn::kPinLine, 0).x, slack) << f;
        // 240 frames after the pin. A charge started afresh every frame would still be near scale
        // 1, and a creature gone too early would leave the value at 0.
        if (pinnedFrame >= 0 && f - pinnedFrame == 60 * 4) scaleAt4s = gros.transform().localScale.x;
    }
    ASSERT_GE(pinnedFrame, 0) << "the view brought the line past it";
    EXPECT_FALSE(gros.gameObject().activeSelf());
    EXPECT_GT(scaleAt4s, 1.15f) << "the charge was not restarted";
    EXPECT_EQ(shotsAt(engine()).size(), 6u);
}

TEST_F(CreatureWorld, theBladeCutsAGrosEnnBeforeItBurstsAndTheBallTouchesItForNothing) {
    holdCamera();
    // Already left of the line, so it is pinned within the first frames and its charge is running
    // when the blade comes.
    GrosEnn& gros = place<GrosEnn>("GrosEnn", viewport(0.6f, 0.6f));
    frames(3);
    ASSERT_TRUE(gros.isPinned);
    ball().rb->velocity = {2000, 300};
    gros.TriggerEffect();
    EXPECT_EQ(ball().rb->velocity, (Vec2{2000, 300}));
    EXPECT_TRUE(gros.gameObject().activeSelf());
    gros.OnTriggerEnter(tagged("Activable"));
    EXPECT_TRUE(gros.gameObject().activeSelf()) << "no overlap rule";
    const int sounds = plays("EnCol");
    gros.OnTriggerEnter(tagged("Blade"));
    EXPECT_FALSE(gros.gameObject().activeSelf());
    EXPECT_EQ(plays("EnCol") - sounds, 1);
    // The cut shows the same effect as a real burst, so only the missing shots tell the two apart.
    EXPECT_EQ(countNamed(engine(), "GrosEnnBurst"), 1);
    // Outlasts the 5 s charge, so a burst still pending after the cut would show up.
    frames(60 * 6);
    EXPECT_TRUE(shotsAt(engine()).empty()) << "cut, it never bursts";
    // Handed out again, it waits again.
    gros.gameObject().setActive(true);
    EXPECT_FALSE(gros.isPinned);
    EXPECT_FALSE(gros.isCreated);
    // Read before any frame runs: the activation itself must undo the growth that the charge had
    // begun.
    EXPECT_EQ(gros.transform().localScale, (Vec3{1, 1, 1}));
}
