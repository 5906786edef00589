#include "powers/PowerRules.h"

#include "meta/Achievements.h"
#include "meta/Inventory.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "run/BallScript.h"
#include "run/EnergyTank.h"
#include "spawning/Spawner.h"

#include <stdexcept>

namespace {

[[noreturn]] void missing(const std::string& what) { throw std::runtime_error("inkroll: a ball power needs " + what); }

template <class T> T& requireTagged(const Engine& engine, const char* tag, const char* component) {
    GameObject* o = engine.findWithTag(tag);
    T* c = o ? o->getComponent<T>() : nullptr;
    if (!c) missing(std::string("an object tagged \"") + tag + "\" with a " + component);
    return *c;
}

}  // namespace

GameObject& requirePlayer(const Engine& engine) {
    GameObject* o = engine.findWithTag("Player");
    if (!o) missing("the ball, tagged \"Player\"");
    return *o;
}

BallScript& requireBall(const GameObject& player) {
    auto* ball = player.getComponent<BallScript>();
    if (!ball || !player.getComponent<Rigidbody2D>()) missing("a BallScript and a Rigidbody2D on " + player.path());
    return *ball;
}

EnergyTank& requireEnergyTank(const BallScript& ball) {
    if (!ball.energyTank) missing("the energyTank of the BallScript on " + ball.gameObject().path());
    return *ball.energyTank;
}

Achievements& requireAchievements(const Engine& engine) {
    return requireTagged<Achievements>(engine, "Achievements", "Achievements");
}

Inventory& requireInventory(const Engine& engine) { return requireTagged<Inventory>(engine, "Inventory", "Inventory"); }

void setBaseGravity(BallScript& ball, float gravityScale) {
    ball.gravityStart = gravityScale;
    ball.getComponent<Rigidbody2D>()->gravityScale = gravityScale;
}

void setAlpha(const GameObject& player, float alpha) {
    auto* sprite = player.getComponent<SpriteRenderer>();
    if (!sprite) missing("a SpriteRenderer on " + player.path());
    sprite->color.a = alpha;
}

void emptyTank(EnergyTank& tank) { tank.DecreaseEnergy(3000); }

Spawner& requireSpawner(const GameObject& player) {
    auto* spawner = player.getComponent<Spawner>();
    if (!spawner) missing("a Spawner on " + player.path());
    return *spawner;
}

void burst(const GameObject& player, Vec3 at) {
    const Spawner& spawner = requireSpawner(player);
    if (!spawner.particle) missing("the particle of the Spawner on " + player.path());
    player.engine().instantiate(*spawner.particle, at);
}
