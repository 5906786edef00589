/*
 * Registration walks the shared pool list, so a class added there is registered too.
 */
#include "spawning/Pools.h"

#include "platform/Engine.h"
#include "platform/Registry.h"

void registerPools(Registry& r) {
    forEachPoolClass([&]<class P>() { r.add<P>(P::className); });
}
