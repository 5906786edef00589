#include "spawning/Pools.h"

#include "platform/Engine.h"
#include "platform/Registry.h"

GameObject& cloneAsIs(Engine& engine, const Template& t, bool active) {
    Vec3 position;
    float rotation = 0;
    LoadContext ctx;
    ctx.engine = &engine;
    ctx.file = t.file;
    ctx.where = "template \"" + t.name + "\"";
    if (t.description.contains("position")) FieldCodec<Vec3>::read(t.description["position"], position, ctx, "position");
    if (t.description.contains("rotation")) FieldCodec<float>::read(t.description["rotation"], rotation, ctx, "rotation");
    return engine.instantiate(t, position, rotation, nullptr, active);
}

void registerPools(Registry& r) {
    forEachPoolClass([&]<class P>() { r.add<P>(P::className); });
}
