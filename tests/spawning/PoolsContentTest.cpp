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
    // The fill is spread over the first frames: the pools together make a frame's share each.
    int clones = 0;
    forEachPoolClass([&]<class P>() { clones += P::current ? P::current->pooledAmount : 0; });
    const int frames = (clones + PoolFill::kClonesPerFrame - 1) / PoolFill::kClonesPerFrame;
    for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60);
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
