// Object pools: filling, reuse order, growth and exhaustion, the class-wide current pool and
// the names the content files use.
#include "platform/Fields.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "spawning/Pools.h"

#include <gtest/gtest.h>

namespace {

class PoolTest : public ::testing::Test {
protected:
    Engine engine{""};
    Template thing{"Thing", "", Json{{"name", "Thing"}, {"position", {5, 6}}}};

    EnergyPooler& makePool(int amount, bool grow) {
        auto& pool = engine.createObject("Pool").addComponent<EnergyPooler>();
        pool.original = &thing;
        pool.pooledAmount = amount;
        pool.willgrow = grow;
        engine.frame(1.0f / 60);  // Start fills it
        return pool;
    }
};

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
