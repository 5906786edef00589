/*
 * Lookups and small changes that the powers call on the ball. The lookups return a reference or
 * throw through missing, so callers need no null checks of their own.
 */
#include "powers/PowerRules.h"

#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "run/BallScript.h"
#include "run/EnergyTank.h"
#include "spawning/Spawner.h"

#include <stdexcept>

namespace {

[[noreturn]] void missing(const std::string& what) { throw std::runtime_error("inkroll: a ball power needs " + what); }

}  // namespace

BallScript& requireBall(const GameObject& player) {
    auto* ball = player.getComponent<BallScript>();
    // The body is checked along with the script because callers go on to use the Rigidbody2D
    // unchecked.
    if (!ball || !player.getComponent<Rigidbody2D>()) missing("a BallScript and a Rigidbody2D on " + player.path());
    return *ball;
}

EnergyTank& requireEnergyTank(const BallScript& ball) {
    if (!ball.energyTank) missing("the energyTank of the BallScript on " + ball.gameObject().path());
    return *ball.energyTank;
}

void setBaseGravity(BallScript& ball, float gravityScale) {
    ball.gravityStart = gravityScale;
    // Dereferenced without a check: pass a ball that came from requireBall, which has made sure of
    // the Rigidbody2D.
    ball.getComponent<Rigidbody2D>()->gravityScale = gravityScale;
}

void setAlpha(const GameObject& player, float alpha) {
    auto* sprite = player.getComponent<SpriteRenderer>();
    if (!sprite) missing("a SpriteRenderer on " + player.path());
    // Only the alpha is written, so a later call with 1 restores the look without knowing the
    // colour.
    sprite->color.a = alpha;
}

void emptyTank(EnergyTank& tank) { tank.DecreaseEnergy(3000); }

Spawner& requireSpawner(const GameObject& player) {
    auto* spawner = player.getComponent<Spawner>();
    if (!spawner) missing("a Spawner on " + player.path());
    return *spawner;
}

// Throws when the Spawner or its particle is absent, so a power that calls this needs both on the
// player.
void burst(const GameObject& player, Vec3 at) {
    const Spawner& spawner = requireSpawner(player);
    if (!spawner.particle) missing("the particle of the Spawner on " + player.path());
    player.engine().instantiate(*spawner.particle, at);
}
