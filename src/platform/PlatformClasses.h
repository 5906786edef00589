#pragma once
// The engine's own component classes, by the names content files use.
class Registry;
void registerPlatformClasses(Registry& registry);
