// Object pools: filling over the first frames, reuse order, growth and exhaustion, the
// class-wide current pool and the names the content files use.
#include "platform/Fields.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "spawning/Pools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class PoolTest : public ::testing::Test {
protected:
    Engine engine{""};
    Template thing{"Thing", "", Json{{"name", "Thing"}, {"position", {5, 6}}}};

    template <class P = EnergyPooler> P& addPool(int amount, bool grow) {
        auto& pool = engine.createObject("Pool").addComponent<P>();
        pool.original = &thing;
        pool.pooledAmount = amount;
        pool.willgrow = grow;
        return pool;
    }
    // A pool that has made its whole fill (one frame: no case here is bigger than a frame's share).
    EnergyPooler& makePool(int amount, bool grow) {
        auto& pool = addPool(amount, grow);
        engine.frame(1.0f / 60);
        EXPECT_TRUE(pool.filled());
        return pool;
    }
};

// The current pools of the classes share a number of objects per frame and fill one after another,
// in the order they update, so their clones come in the order a fill at Start would make them.
TEST_F(PoolTest, fillsOverTheFirstFramesOnePoolAfterTheOther) {
    constexpr int share = PoolFill::kObjectsPerFrame;  // one object a clone here
    auto& first = addPool<EnergyPooler>(share + share / 2, true);
    auto& second = addPool<InkPooler>(share, true);
    struct Frame {
        std::size_t first, second;
    } expected[] = {{share, 0}, {share + share / 2, share / 2}, {share + share / 2, share}, {share + share / 2, share}};
    for (const Frame& f : expected) {
        engine.frame(1.0f / 60);
        EXPECT_EQ(first.pooledObjects.size(), f.first);
        EXPECT_EQ(second.pooledObjects.size(), f.second);
    }
    EXPECT_TRUE(first.filled() && second.filled());
    // The engine's objects in creation order: the first pool's clones, then the second's.
    std::vector<GameObject*> clones;
    for (const auto& o : engine.objects())
        if (o->name == "Thing") clones.push_back(o.get());
    std::vector<GameObject*> inFillOrder = first.pooledObjects;
    inFillOrder.insert(inFillOrder.end(), second.pooledObjects.begin(), second.pooledObjects.end());
    EXPECT_EQ(clones, inFillOrder);
    for (GameObject* o : second.pooledObjects) EXPECT_FALSE(o->activeSelf());
}

// A clone counts each object of its tree against the frame's share, and is made whole.
TEST_F(PoolTest, aCloneOfSeveralObjectsTakesThemAllFromTheShare) {
    const Template group{"Group", "", Json::parse(R"({"name": "Group", "children": [{"name": "A"}, {"name": "B"}]})")};
    auto& pool = addPool(PoolFill::kObjectsPerFrame, true);
    pool.original = &group;
    engine.frame(1.0f / 60);
    const std::size_t perFrame = (PoolFill::kObjectsPerFrame + 2) / 3;  // the last one may overrun the share
    EXPECT_EQ(pool.pooledObjects.size(), perFrame);
    for (GameObject* clone : pool.pooledObjects) EXPECT_EQ(clone->children().size(), 2u);
    engine.frame(1.0f / 60);
    EXPECT_EQ(pool.pooledObjects.size(), 2 * perFrame);
}

// A draw during the fill completes it first, then hands out the clone a full pool would.
TEST_F(PoolTest, aDrawDuringTheFillCompletesItFirst) {
    constexpr int share = PoolFill::kObjectsPerFrame;  // one object a clone here
    auto& pool = addPool(share + 5, false);
    engine.frame(1.0f / 60);
    ASSERT_FALSE(pool.filled());
    std::vector<GameObject*> made = pool.pooledObjects;
    for (GameObject* o : made) o->setActive(true);  // every clone made so far is out
    GameObject* got = pool.GetPooledObject();
    EXPECT_TRUE(pool.filled());
    ASSERT_EQ(pool.pooledObjects.size(), static_cast<std::size_t>(share + 5));
    EXPECT_TRUE(std::equal(made.begin(), made.end(), pool.pooledObjects.begin()));
    EXPECT_EQ(got, pool.pooledObjects[share]);  // the first one the rest of the fill made
    EXPECT_FALSE(got->activeSelf());
    engine.frame(1.0f / 60);
    EXPECT_EQ(pool.pooledObjects.size(), static_cast<std::size_t>(share + 5));  // nothing made twice
}

TEST_F(PoolTest, fillsWithInactiveRootClonesOfTheTemplate) {
    auto& pool = makePool(3, true);
    ASSERT_EQ(pool.pooledObjects.size(), 3u);
    for (GameObject* o : pool.pooledObjects) {
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->parent(), nullptr);
        EXPECT_EQ(o->name, "Thing");
        EXPECT_EQ(o->transform().position(), (Vec3{5, 6, 0}));
    }
}

TEST_F(PoolTest, reusesTheEarliestFreeClone) {
    auto& pool = makePool(3, false);
    auto clones = pool.pooledObjects;
    clones[1]->setActive(true);
    EXPECT_EQ(pool.GetPooledObject(), clones[0]);
    EXPECT_FALSE(clones[0]->activeSelf());  // handed out still inactive
    clones[0]->setActive(true);
    EXPECT_EQ(pool.GetPooledObject(), clones[2]);
    clones[2]->setActive(true);
    clones[1]->setActive(false);  // returned by deactivating itself, in the same frame
    EXPECT_EQ(pool.GetPooledObject(), clones[1]);
}

TEST_F(PoolTest, anExhaustedPoolGrowsOnlyWhenAllowed) {
    for (bool grow : {true, false}) {
        auto& pool = makePool(20, grow);
        for (GameObject* o : pool.pooledObjects) o->setActive(true);
        GameObject* got = pool.GetPooledObject();
        if (grow) {
            ASSERT_EQ(pool.pooledObjects.size(), 21u);
            EXPECT_EQ(got, pool.pooledObjects.back());
            EXPECT_TRUE(got->activeSelf());  // the template's own active state
        } else {
            EXPECT_EQ(got, nullptr);
            EXPECT_EQ(pool.pooledObjects.size(), 20u);
        }
    }
}

TEST_F(PoolTest, anEmptyPoolThatMayGrowClonesOnRequest) {
    auto& pool = makePool(0, true);
    EXPECT_TRUE(pool.pooledObjects.empty());
    GameObject* got = pool.GetPooledObject();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(pool.pooledObjects.size(), 1u);
    EXPECT_EQ(makePool(0, false).GetPooledObject(), nullptr);
}

TEST_F(PoolTest, currentIsTheLastPoolCreated) {
    auto& first = makePool(1, true);
    EXPECT_EQ(EnergyPooler::current, &first);
    auto& second = makePool(1, true);
    EXPECT_EQ(EnergyPooler::current, &second);
    EXPECT_EQ(InkPooler::current, nullptr);  // each class has its own
}

TEST(PoolClasses, registerUnderTheirNamesWithTheirFieldsAndDefaults) {
    struct Case {
        const char* name;
        const char* field;
        int pooledAmount;
    };
    const Case cases[] = {
        {"AccelerateurPooler", "accelerateur", 20}, {"AimantPooler", "boost", 20},
        {"BoostOrPooler", "boostOr", 20},           {"BoostPooler", "boost", 20},
        {"CanonPooler", "canon", 5},                {"DownedPooler", "downer", 20},
        {"EnergyPooler", "energy", 20},             {"EnnPooler", "enn", 20},
        {"EventGold1pooler", "boost", 20},          {"EventGold2Pooler", "boost", 20},
        {"EventGoldPooler3", "boost", 20},          {"FuseePooler", "boost", 20},
        {"GoldPoolerScript", "gold", 20},           {"gold20Pooler", "gold", 20},
        {"gold50pooler", "gold", 20},               {"gold99Pooler", "gold", 20},
        {"gold420Pooler", "gold", 20},              {"GrosEnnPooler", "grosEnn", 5},
        {"InkFullPooler", "inkFull", 20},           {"InkPooler", "ink", 20},
        {"InvincibilityPooler", "invincibility", 20}, {"MotoPooler", "boost", 20},
        {"MusicPooler", "music", 20},               {"PortailPooler", "boost", 20},
        {"ProjectilePooler", "pro", 20},            {"ShroomPooler", "shroom", 20},
        {"TriggerGoldPooler", "boost", 20},         {"VaisseauPooler", "boost", 20},
    };
    Registry r;
    registerPools(r);
    for (const Case& c : cases) {
        const ClassInfo* info = r.find(c.name);
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_TRUE(info->hasField(c.field)) << c.name;
        auto pool = info->create();
        EXPECT_EQ(info->writeField(*pool, "pooledAmount"), c.pooledAmount) << c.name;
        EXPECT_EQ(info->writeField(*pool, "willgrow"), true) << c.name;
    }
}

}  // namespace
