/*
 * Draws a random pickup template, places it ahead of the ball, then empties the tank and plays the
 * effects. Start checks the templates up front, so during a run pick gives null only for the draw
 * that makes nothing.
 */
#include "powers/Romulan.h"

#include "meta/Achievements.h"
#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "powers/PowerRules.h"
#include "run/BallScript.h"
#include "spawning/Spawner.h"

#include <stdexcept>

void Romulan::Start() {
    player = &engine().requireObject("Player");
    BallScript& ball = requireBall(*player);
    gm = &requireEnergyTank(ball);
    setBaseGravity(ball, kBaseGravity);
    a = &engine().require<Achievements>("Achievements");
    const Spawner& spawner = requireSpawner(*player);
    for (const Template* t : {spawner.dedown, spawner.accelerateur, spawner.boost, spawner.trigger, spawner.encre,
                              spawner.canon, spawner.boostOr})
        if (!t) throw std::runtime_error("inkroll: the creator power needs every pickup template of the Spawner on " +
                                         player->path());
}

const Template* Romulan::pick(const Spawner& s, int c, int k) {
    // Of the 100 values of c, 94 to 99 give boostOr, 93 gives nothing, and the other 93 leave the
    // choice among six kinds to k.
    if (c >= 94) return s.boostOr;
    if (c == 93) return nullptr;
    const Template* kinds[6] = {s.dedown, s.accelerateur, s.boost, s.trigger, s.encre, s.canon};
    return kinds[k];
}

// The draw of k is made only when c asks for it, as the odds assume.
void Romulan::TriggerEffect() {
    ++a->countPower;
    const int c = engine().random.draw(0, 100);
    const int k = c <= 92 ? engine().random.draw(0, 6) : 0;
    // At speed 1000 the point lies 1000 / 50 + 450 = 470 units ahead.
    const Vec3 at = placeAhead(player->transform().position(), requireBall(*player).speed);
    // When c is 93 nothing is created, yet the tank is still emptied and the sound and burst still
    // play.
    if (const Template* t = pick(requireSpawner(*player), c, k)) engine().instantiate(*t, at);
    emptyTank(*gm);
    playSound(engine(), "FullBar");
    burst(*player, at);
}
