// Pickups on the game's own templates: the two rules every pickup follows, the movement
// effects, the collectibles and the magnet pull.
#include "PickupWorld.h"

#include "meta/Achievements.h"
#include "pickups/ActivableRules.h"
#include "pickups/IActivableObject.h"
#include "platform/Camera.h"
#include "run/EnergyTank.h"
#include "run/GameManager.h"
#include "run/InkTank.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The pickup component of a clone: the one component implementing the contract.
Component& pickupOf(GameObject& o) {
    // The contract is an interface beside Component, so the cast looks across the object's real
    // class. The first match is returned; the template test below checks that there is exactly
    // one.
    for (const auto& c : o.components())
        if (dynamic_cast<IActivableObject*>(c.get())) return *c;
    throw std::runtime_error(o.name + " has no activable component");
}

int countNamed(const Engine& e, const std::string& name) {
    int n = 0;
    // Destroyed objects can still be in the engine's list and must not count as live clones.
    for (const auto& o : e.objects())
        if (o->name == name && !o->destroyed()) ++n;
    return n;
}

// Shared by the template test and both leaving tests; a new pickup has to be added here to be
// covered by them.
const char* const kPickups[] = {"Boost", "BoostOr", "Accelerateur", "Downer", "Shroom", "Aimant", "Invincibility",
                                "Gold",  "Gold20",  "Gold50",       "Gold99", "Gold420", "EventGold1", "EventGold2",
                                "EventGold3", "Energy", "Ink", "InkFull"};

}  // namespace

class Pickups : public PickupWorld {};

TEST_F(Pickups, everyTemplateIsAnActivableTriggerWithOnePickupComponent) {
    for (const char* name : kPickups) {
        GameObject& o = spawn(name, {400, 1000});
        EXPECT_EQ(o.tag(), "Activable") << name;
        int activables = 0;
        // The comparison adds 1 for a component that implements the contract and 0 for another.
        for (const auto& c : o.components()) activables += dynamic_cast<IActivableObject*>(c.get()) != nullptr;
        EXPECT_EQ(activables, 1) << name;
        const std::string cls = pickupOf(o).className();
        // Template and class share a name except for gold, where one class serves several
        // templates: "Gold420" is made of a Gold, "Shroom" of a Shroom.
        EXPECT_TRUE(cls == name || (cls == "Gold" && std::string(name).find("Gold") != std::string::npos)) << name;
        auto* collider = o.getComponent<Collider>();
        ASSERT_NE(collider, nullptr) << name;
        EXPECT_TRUE(collider->isTrigger) << name;
        EXPECT_NE(o.getComponent<SpriteRenderer>(), nullptr) << name;
    }
}

// The pool pieces are named by their worth and grow with it; no two gold pieces look alike.
TEST_F(Pickups, goldPiecesAreWorthTheirNameAndLookApart) {
    struct Piece {
        const char* name;
        int worth;  // 0: a design choice, only checked to be positive
    } pieces[] = {{"Gold", 0}, {"Gold20", 20}, {"Gold50", 50}, {"Gold99", 99}, {"Gold420", 420},
                  {"EventGold1", 0}, {"EventGold2", 0}, {"EventGold3", 0}};
    // Holds pointers into the spawned pieces, so these must stay alive until the loop ends.
    std::vector<const SpriteRenderer*> looks;
    float lastPoolSize = 0;
    for (const auto& p : pieces) {
        GameObject& o = spawn(p.name, {400, 1000});
        const int worth = o.getComponent<Gold>()->amountOfGold;
        if (p.worth) EXPECT_EQ(worth, p.worth) << p.name;
        EXPECT_GT(worth, 0) << p.name;
        const auto* look = o.getComponent<SpriteRenderer>();
        // A difference in shape, size or colour alone is enough to tell two pieces apart.
        for (const auto* other : looks)
            EXPECT_FALSE(other->shape == look->shape && other->size == look->size && other->color == look->color)
                << p.name << " looks like another piece";
        looks.push_back(look);
        // Tests whether the name starts with "Event"; those pieces are left out of the size
        // comparison. The others are listed from cheapest to dearest, and that order matters
        // because each must be wider than the one before.
        if (std::string(p.name).rfind("Event", 0) != 0) {
            EXPECT_GT(look->size.x, lastPoolSize) << p.name << " is no bigger than a cheaper piece";
            lastPoolSize = look->size.x;
        }
    }
}

TEST_F(Pickups, overlapRuleSparesOnlyTheExemptAndOnlyActivables) {
    struct Case {
        const char* self;
        const char* other;  // a class name, or "ball" for the ball itself
        const char* otherTag;
        // Says what happens to self alone, as the rule is not symmetric: Boost stays on Gold,
        // while Gold goes on Boost. The tag is tested too: a Boost leaves on another Boost, but
        // stays when that one is Untagged.
        bool stays;
    } cases[] = {
        {"Boost", "Gold", "Activable", true},       {"Gold", "Boost", "Activable", false},
        {"Boost", "Boost", "Activable", false},     {"Boost", "Energy", "Activable", true},
        {"Boost", "Ink", "Activable", true},        {"Boost", "InkFull", "Activable", false},
        {"Shroom", "Vaisseau", "Activable", false}, {"Invincibility", "Ink", "Activable", true},
        {"Gold", "Gold", "Activable", true},        {"Gold", "Vaisseau", "Activable", true},
        {"Energy", "Moto", "Activable", true},      {"Ink", "Fusee", "Activable", true},
        {"Aimant", "Fusee", "Activable", true},     {"Aimant", "Boost", "Activable", false},
        {"Energy", "Downer", "Activable", false},   {"InkFull", "Ink", "Activable", false},
        {"Ink", "InkFull", "Activable", true},      {"InkFull", "Gold", "Activable", true},
        {"InkFull", "Energy", "Activable", true},   {"InkFull", "InkFull", "Activable", false},
        {"InkFull", "Moto", "Activable", false},    {"Boost", "Boost", "Untagged", true},
        {"Gold", "Downer", "Line", true},           {"Downer", "ball", "Player", true},
    };
    for (const auto& c : cases) {
        GameObject& self = spawn(c.self, {400, 1000});
        Collider* otherCollider = nullptr;
        if (std::string(c.other) == "ball") {
            // The real ball keeps its own tag; the table's "Player" appears just in the failure
            // message.
            otherCollider = object("Ball").getComponent<Collider>();
        } else {
            // Parked: only its tag and its classes matter to the rule.
            GameObject& other = engine().createObject("Other");
            other.setActive(false);
            other.setTag(c.otherTag);
            ASSERT_NE(other.addComponent(c.other), nullptr) << c.other;
            otherCollider = &other.addComponent<CircleCollider2D>();
        }
        // Called directly, without a physics step, so the other object's rule does not run.
        pickupOf(self).OnTriggerEnter(*otherCollider);
        EXPECT_EQ(self.activeSelf(), c.stays) << c.self << " on " << c.other << " tagged " << c.otherTag;
    }
}

// Both objects of a pair apply their own rule in the same physics step.
TEST_F(Pickups, overlappingPairsPlacedTogetherKeepOneBothOrNeither) {
    struct Pair {
        const char *a, *b;
        bool aStays, bStays;
    } pairs[] = {{"Boost", "Gold", true, false},
                 {"Boost", "Boost", false, false},
                 {"InkFull", "Ink", false, true},
                 {"Gold", "Gold50", true, true}};
    float x = 600;
    std::vector<std::pair<GameObject*, GameObject*>> placed;
    for (const auto& p : pairs) {
        // Five units apart, the two pieces of a pair overlap; the 400 units between pairs keep
        // neighbours from touching and upsetting each other's result.
        placed.push_back({&spawn(p.a, {x, 1400}), &spawn(p.b, {x + 5, 1400})});
        x += 400;
    }
    // The pairs are all in place before physics runs, so both sides of a pair meet the overlap
    // together and neither can disappear before the other has seen it.
    unfreeze();
    frames(3);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].first->activeSelf(), pairs[i].aStays) << pairs[i].a << " with " << pairs[i].b;
        EXPECT_EQ(placed[i].second->activeSelf(), pairs[i].bStays) << pairs[i].b << " with " << pairs[i].a;
    }
}

// Camera at x 0, 640 world units from its centre to a side: the line is at 0 - 5 x 640.
TEST_F(Pickups, leaveOnlyWhenStrictlyLeftOfTwoScreensBehindTheView) {
    const float line = -3200;
    // The nearest float below -3200, about 0.00024 further left, so that confusing "less than"
    // with "less or equal" cannot go unnoticed.
    const float justLeft = std::nextafter(line, -std::numeric_limits<float>::infinity());
    for (const char* name : kPickups) {
        GameObject& on = spawn(name, {line, 1000});
        GameObject& left = spawn(name, {justLeft, 1000});
        frames(1);
        EXPECT_TRUE(on.activeSelf()) << name << " exactly on the line";
        EXPECT_FALSE(left.activeSelf()) << name << " just left of the line";
    }
    // The line moves with the camera.
    GameObject& boost = spawn("Boost", {line + 100, 1000});
    // With the camera at 200 the line moves to 200 - 3200 = -3000. The boost at -3100 was inside
    // before and is now 100 units behind.
    object("Main Camera").transform().setPosition(Vec2{200, 1000});
    frames(1);
    EXPECT_FALSE(boost.activeSelf());
}

// A ball falling straight down leaves pickups above it, one thrown straight up leaves them below
// it; they leave too, but only well beyond the farthest point the spawn director uses (2000
// above the ball, 3500 below it; the view holds the ball).
TEST_F(Pickups, leaveWhenFarAboveOrBelowTheView) {
    const Camera& camera = *Camera::main(engine());
    // World heights of the view's upper and lower edges. They are read once, so the camera has to
    // stay where it is during the frames below.
    const float top = camera.viewportToWorld({0, 1, 0}).y, bottom = camera.viewportToWorld({0, 0, 0}).y;
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* side;
        // beyond is the next float outward from line. farthestSpawn is measured from the view's
        // edge rather than from the ball; since the ball is inside the view, no spawn point
        // allowed by the 2000 and 3500 limits lies further out.
        float line, beyond, farthestSpawn;
    } sides[] = {
        {"above", top + kLeftAbove, std::nextafter(top + kLeftAbove, inf), top + 2000},
        {"below", bottom - kLeftBelow, std::nextafter(bottom - kLeftBelow, -inf), bottom - 3500},
    };
    for (const auto& [side, line, beyond, farthestSpawn] : sides)
        for (const char* name : kPickups) {
            // At x 0 the rule for pickups left behind cannot apply, so a piece that goes has gone
            // because of its height.
            GameObject& on = spawn(name, {0, line});
            GameObject& past = spawn(name, {0, beyond});
            GameObject& spawned = spawn(name, {0, farthestSpawn});
            frames(1);
            EXPECT_TRUE(on.activeSelf()) << name << " exactly on the line " << side;
            EXPECT_FALSE(past.activeSelf()) << name << " just past the line " << side;
            EXPECT_TRUE(spawned.activeSelf()) << name << " where the director may place it " << side;
        }
}

TEST_F(Pickups, movementEffects) {
    // One row per effect and per side of a limit. Accelerateur gives 6000 at a speed of exactly
    // 1500 but 3000 just above it, and Shroom still grows a ball of scale 3.9 but not one of 4. A
    // null setup or check is skipped.
    struct Case {
        const char* name;
        std::function<void(BallScript&)> setup;
        // Compared with the ball's velocity after the effect; that velocity is zeroed first, so it
        // shows the whole change.
        Vec2 impulse;
        const char* sound;  // nullptr: no sound
        const char* effect;  // clone expected, nullptr: none
        // Whether the pickup is still active afterwards. It can go without having had an effect:
        // Invincibility is used up even when the ball has no gravity or is already invisible.
        bool stays;
        std::function<void(BallScript&, const char*)> check;
    } cases[] = {
        {"Boost", nullptr, {1200, 3800}, "HitCloud", "CloudPuff", true, nullptr},
        {"BoostOr", nullptr, {0, 12000}, "GoldBounce", "GoldenPuff", true,
         [this](BallScript&, const char* n) {
             EXPECT_TRUE(engine().findWithTag("Achievements")->getComponent<Achievements>()->goldenTouched) << n;
         }},
        {"Accelerateur", [](BallScript& b) { b.speed = 1500; }, {6000, 0}, "Accelerateur", "SpeedStreak", true, nullptr},
        {"Accelerateur", [](BallScript& b) { b.speed = 1500.1f; }, {3000, 0}, "Accelerateur", "SpeedStreak", true, nullptr},
        {"Downer", nullptr, {-2000, -3000}, "BadCloud", "DarkPuff", true, nullptr},
        {"Downer", [](BallScript& b) { b.isInvisible = true; }, {0, 0}, "BadCloud", "DarkPuff", true, nullptr},
        {"Shroom", [](BallScript& b) { b.transform().localScale = {3.9f, 3.9f, 1}; }, {0, 0}, "Shroom", "Spores", false,
         [](BallScript& b, const char* n) { EXPECT_TRUE(b.growUp) << n; }},
        {"Shroom", [](BallScript& b) { b.transform().localScale = {4, 4, 1}; }, {0, 0}, "Shroom", "Spores", false,
         [](BallScript& b, const char* n) { EXPECT_FALSE(b.growUp) << n; }},
        {"Aimant", nullptr, {0, 0}, "Aimant", nullptr, false,
         [](BallScript& b, const char* n) {
             EXPECT_EQ(b.aimantRange, 1000) << n;
             EXPECT_TRUE(b.aimante) << n;
         }},
        {"Invincibility", [](BallScript& b) { b.rb->gravityScale = 10; }, {0, 0}, "FullBar", nullptr, false,
         [](BallScript& b, const char* n) {
             EXPECT_TRUE(b.invincibleObject) << n;
             EXPECT_EQ(b.getComponent<TrailRenderer>()->material.name, "Ghost") << n;
         }},
        {"Invincibility", [](BallScript& b) { b.rb->gravityScale = 0; }, {0, 0}, nullptr, nullptr, false,
         [](BallScript& b, const char* n) {
             EXPECT_FALSE(b.invincibleObject) << n;
             EXPECT_EQ(b.getComponent<TrailRenderer>()->material.name, "Trail") << n;
         }},
        {"Invincibility", [](BallScript& b) { b.rb->gravityScale = 10; b.isInvisible = true; }, {0, 0}, nullptr, nullptr,
         false, [](BallScript& b, const char* n) { EXPECT_FALSE(b.invincibleObject) << n; }},
    };
    // Each case compares the counts of all these sounds, so a wrong sound is caught as well as a
    // missing one. A sound absent from this list would go unnoticed.
    const char* sounds[] = {"HitCloud", "GoldBounce", "Accelerateur", "BadCloud", "Shroom", "Aimant", "FullBar"};
    for (const auto& c : cases) {
        // The test framework has already called SetUp once, so tearing down first keeps the calls
        // paired; its own final TearDown then closes the last world. References taken in one case
        // are invalid in the next.
        TearDown();  // a fresh world per case: flags and counters start clean
        SetUp();
        GameObject& pickup = spawn(c.name, {300, 1100});
        frames(1);
        BallScript& b = ball();
        b.rb->velocity = {0, 0};
        if (c.setup) c.setup(b);
        std::map<std::string, int> before;
        // Counts are compared as differences, so sounds played before the effect do not matter.
        for (const char* s : sounds) before[s] = plays(s);
        const int effectsBefore = c.effect ? countNamed(engine(), c.effect) : 0;

        // Goes through the interface, as a caller that does not know the concrete class would. A
        // cast that failed would throw.
        dynamic_cast<IActivableObject&>(pickupOf(pickup)).TriggerEffect();

        EXPECT_NEAR(b.rb->velocity.x, c.impulse.x, 1e-3f) << c.name;
        EXPECT_NEAR(b.rb->velocity.y, c.impulse.y, 1e-3f) << c.name;
        for (const char* s : sounds)
            EXPECT_EQ(plays(s) - before[s], c.sound && std::string(c.sound) == s ? 1 : 0) << c.name << " " << s;
        if (c.effect) {
            EXPECT_EQ(countNamed(engine(), c.effect), effectsBefore + 1) << c.name;
            // The engine appends new objects at the end, so the last one has to be the effect
            // clone, standing where the pickup was.
            EXPECT_EQ(engine().objects().back()->transform().position().xy(), (Vec2{300, 1100})) << c.name;
        }
        EXPECT_EQ(pickup.activeSelf(), c.stays) << c.name;
        if (c.check) c.check(b, c.name);
    }
}

TEST_F(Pickups, goldAddsItsWorthPlaysGoldAndGoes) {
    auto& gm = *engine().findWithTag("GameManager")->getComponent<GameManager>();
    for (const char* name : {"Gold", "Gold20", "Gold50", "Gold99", "Gold420", "EventGold1", "EventGold2", "EventGold3"}) {
        GameObject& piece = spawn(name, {300, 1100});
        frames(1);
        const int worth = piece.getComponent<Gold>()->amountOfGold;
        // Taken afresh for each piece, because all eight are collected in the same world and the
        // totals add up.
        const int gold = gm.gameData.gold, sounds = plays("Gold");
        piece.getComponent<Gold>()->TriggerEffect();
        EXPECT_EQ(gm.gameData.gold, gold + worth) << name;
        EXPECT_EQ(plays("Gold"), sounds + 1) << name;
        EXPECT_FALSE(piece.activeSelf()) << name;
    }
}

// Gold that would pass the largest count stops there instead of wrapping to a debt.
TEST_F(Pickups, goldStopsAtTheLargestCount) {
    auto& gm = *engine().findWithTag("GameManager")->getComponent<GameManager>();
    constexpr int top = std::numeric_limits<int>::max();
    // Adding 420 to top - 419 passes the limit by exactly one, the smallest overflow this piece
    // can cause; top itself leaves no room at all. Plain int addition would be undefined here.
    for (const int before : {top, top - 1, top - 419}) {
        gm.gameData.gold = before;
        GameObject& piece = spawn("Gold420", {300, 1100});
        frames(1);
        piece.getComponent<Gold>()->TriggerEffect();
        EXPECT_EQ(gm.gameData.gold, top) << before;
    }
}

// Through the physics: the ball rolls onto a piece and the piece is collected once.
TEST_F(Pickups, theBallCollectsGoldItTouches) {
    auto& gm = *engine().findWithTag("GameManager")->getComponent<GameManager>();
    // Spawned where the ball stands, so the two overlap as soon as physics runs.
    GameObject& piece = spawn("Gold20", {0, 1000});
    unfreeze();
    frames(3);
    EXPECT_FALSE(piece.activeSelf());
    // The overlap could last for several of the three frames; 20 rather than 40 or 60 shows that
    // the worth was added once.
    EXPECT_EQ(gm.gameData.gold, 20);
    EXPECT_EQ(plays("Gold"), 1);
}

// With 3000 energy units, three drops of 1000 fill the gauge exactly; a fourth changes nothing.
TEST_F(Pickups, threeEnergyDropsFillTheGaugeExactly) {
    auto& tank = *engine().findWithTag("EnergyTank")->getComponent<EnergyTank>();
    for (int i = 1; i <= 4; ++i) {
        GameObject& drop = spawn("Energy", {300, 1100});
        frames(1);
        drop.getComponent<Energy>()->TriggerEffect();
        EXPECT_FALSE(drop.activeSelf());
        EXPECT_EQ(plays("Energie"), i);
        // Not full after one or two drops, full after the third and still full after the fourth.
        // The fourth is used up and heard like the others.
        EXPECT_EQ(tank.IsFull(), i >= 3) << i;
    }
    // Compared exactly, since the gauge must stop at 1 and not rise to 4/3.
    EXPECT_EQ(tank.fill(), 1.0f);
}

TEST_F(Pickups, inkDropsRefillTheInkGauge) {
    auto& tank = *engine().findWithTag("InkTank")->getComponent<InkTank>();
    // The tank's capacity is the run's ink amount. As a float it also keeps the division below
    // from being cut to a whole number.
    const float capacity = static_cast<float>(engine().findWithTag("GameManager")->getComponent<GameManager>()->ink);
    tank.DecreaseInk(static_cast<int>(capacity));  // empty
    GameObject& drop = spawn("Ink", {300, 1100});
    GameObject& refill = spawn("InkFull", {300, 1200});
    frames(1);
    const int dropAmount = drop.getComponent<Ink>()->amountToIncrease;
    drop.getComponent<Ink>()->TriggerEffect();
    // Starting from empty, the gauge shows the drop's own share, which holds as long as one drop
    // is no larger than the capacity.
    EXPECT_NEAR(tank.fill(), dropAmount / capacity, 1e-6f);
    refill.getComponent<InkFull>()->TriggerEffect();
    EXPECT_TRUE(tank.IsFull());
    // The drop and the refill share one sound, so two plays are expected.
    EXPECT_EQ(plays("Ink"), 2);
    EXPECT_FALSE(drop.activeSelf());
    EXPECT_FALSE(refill.activeSelf());
}

TEST_F(Pickups, aRefillMarkedTouchedRemovesItselfAtItsFirstActivation) {
    // Created inactive, so that the mark can be set before the first activation, the moment at
    // which the refill looks at it.
    GameObject& refill = engine().instantiate(engine().templateNamed("InkFull"), {300, 1100, 0}, 0, nullptr, false);
    refill.getComponent<InkFull>()->isTouched = true;
    refill.setActive(true);
    frames(1);
    EXPECT_FALSE(refill.activeSelf());
}

// The ball stands still at (0, 1000) with a set speed; one frame of 1/60 s.
TEST_F(Pickups, magnetPullStopsAtExactlyTheRange) {
    struct Case {
        const char* name;
        // The distance covered in one frame is speed x factor / 60. At a speed of 600, gold moves
        // 10.01 units and energy or ink 10.
        float factor;     // of the step; 0: never pulled
        float range, speed, dx;
        // The ball is then at -3000 and the piece 300 further left at -3300, inside the magnet's
        // range but beyond the leaving line at -3200. One step brings it to about -3290, so it
        // must go despite the pull.
        bool behindView;  // the piece starts left of the view's leaving line
    } cases[] = {
        {"Gold", 1.001f, 100, 600, 100, false},   {"Gold", 1.001f, 100, 600, 99.5f, false},
        {"Gold50", 1.001f, 1000, 600, 999, false}, {"Energy", 1, 100, 600, 100, false},
        {"Energy", 1, 100, 600, 99.5f, false},    {"Ink", 1, 100, 600, 99.5f, false},
        {"Ink", 1, 100, 600, 100, false},         {"Gold", 1.001f, 100, 0, 50, false},
        {"Gold", 1.001f, 100, 6000, 60, false},     {"InkFull", 0, 1000, 600, 50, false},
        {"Gold", 1.001f, 1000, 600, -300, true},
    };
    unfreeze();
    ball().setEnabled(false);  // keeps the speed set here
    for (const auto& c : cases) {
        const Vec2 ballAt = c.behindView ? Vec2{-3000, 1000} : Vec2{0, 1000};
        placeBall(ballAt);
        ball().rb->velocity = {0, 0};
        ball().aimantRange = c.range;
        ball().speed = c.speed;
        GameObject& piece = spawn(c.name, {ballAt.x + c.dx, 1000});
        const float dt = 1.0f / 60;
        frames(1);
        const float d = std::fabs(c.dx);
        // The range itself is excluded: at a range of 100, a piece 100 away stays put and one 99.5
        // away is pulled.
        const bool pulled = c.factor > 0 && d < c.range;
        const float step = c.speed * c.factor * dt;
        // A piece closer than one step lands on the ball instead of flying past: at a speed of
        // 6000 the step is 100.1, so one 60 away ends at 0. Otherwise copysign moves it towards
        // the ball from either side, as from 99.5 to 89.49 for gold.
        const float expected = !pulled ? c.dx : (d <= step ? 0 : c.dx - std::copysign(step, c.dx));
        EXPECT_NEAR(piece.transform().position().x - ballAt.x, expected, 1e-3f) << c.name << " at " << c.dx;
        EXPECT_EQ(piece.transform().position().y, 1000) << c.name;
        if (c.behindView) EXPECT_FALSE(piece.activeSelf()) << "left the view and was still pulled";
        // Removes the piece before the next case, where the magnet could pull it again or it could
        // overlap the new one.
        piece.setActive(false);
    }
}
