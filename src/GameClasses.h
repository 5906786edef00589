#pragma once
// Every component class of the game, engine classes included, by the names content files use.
class Registry;
void registerGameClasses(Registry& registry);
