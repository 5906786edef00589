// The run scene's pools as content: every pool class, its template and its default size.
#include "GameClasses.h"
#include "platform/Engine.h"
#include "platform/Fields.h"
#include "spawning/Pools.h"

#include <gtest/gtest.h>

TEST(PoolsContent, everyPoolFillsWithItsKind) {
    Engine engine(INKROLL_CONTENT_DIR);
    registerGameClasses(engine.registry);
    ASSERT_NE(engine.registry.find("EnergyPooler"), nullptr) << "the game's classes must include the pool classes";
    GameObject& pools = engine.instantiate(engine.templateNamed("Pools"), {});
    // The fill is spread over the first frames, a share of objects each: at least a share of
    // them a frame, so the last one comes within the frames that the pools' objects need.
    auto filledAll = [] {
        bool all = true;
        forEachPoolClass([&]<class P>() { all = all && P::current && P::current->filled(); });
        return all;
    };
    int frames = 0;
    for (; frames < 100 && !filledAll(); ++frames) engine.frame(1.0f / 60);
    int objects = 0;
    forEachPoolClass([&]<class P>() {
        for (GameObject* clone : P::current->pooledObjects) objects += PoolFill::objectsIn(*clone);
    });
    EXPECT_GT(frames, 1);
    EXPECT_LE(frames, (objects + PoolFill::kObjectsPerFrame - 1) / PoolFill::kObjectsPerFrame);
    int seen = 0;
    forEachPoolClass([&]<class P>() {
        ++seen;
        GameObject* holder = pools.child(P::className);
        ASSERT_NE(holder, nullptr) << P::className;
        auto* pool = holder->template getComponent<P>();
        ASSERT_NE(pool, nullptr) << P::className;
        EXPECT_EQ(P::current, pool);
        ASSERT_NE(pool->original, nullptr) << P::className;
        EXPECT_TRUE(pool->filled()) << P::className;
        ASSERT_EQ(static_cast<int>(pool->pooledObjects.size()), pool->pooledAmount) << P::className;
        for (GameObject* clone : pool->pooledObjects) {
            EXPECT_FALSE(clone->activeSelf());
            EXPECT_EQ(clone->name, pool->original->name);
        }
    });
    EXPECT_EQ(seen, static_cast<int>(pools.children().size()));
}
