#pragma once
// The steps the ball powers share: finding what they act on, and the small changes to the
// ball that several of them make. Free functions rather than a base class: each power picks
// the steps it takes.

#include "platform/Math.h"

#include <string>

class BallScript;
class EnergyTank;
class GameObject;
class Spawner;

// What a power cannot do without on the ball (the keepers come from Engine::require); a miss
// stops the run with a message naming it.
BallScript& requireBall(const GameObject& player);
EnergyTank& requireEnergyTank(const BallScript& ball);
Spawner& requireSpawner(const GameObject& player);

// The base gravity of this ball: the gravity scale now, and the one status effects return to.
void setBaseGravity(BallScript& ball, float gravityScale);

// The ball's sprite keeps its colour and takes this alpha.
void setAlpha(const GameObject& player, float alpha);

// The tank holds 3000 units: this brings any fill down to 0.
void emptyTank(EnergyTank& tank);

// A clone of the ball's burst effect (the Spawner's particle) at a world point, kept.
void burst(const GameObject& player, Vec3 at);
