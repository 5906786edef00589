#pragma once
// What the three vehicles (rocket, motorbike, ship) share: carrying the ball, the ride's speed,
// the ball's trail, and the sweep of what they meet on their way. Free functions, as the
// pickups' rules are: each vehicle takes the steps it needs, in its own order.

#include "platform/Describe.h"
#include "platform/Math.h"

class BallScript;
class Component;
class GameObject;

// Carry: a ball that is not on the vehicle is put there and given the vehicle's velocity.
void carry(Component& vehicle, BallScript& ball);

// The speed of a rocket or ship ride: a ball that came in faster than 1800 keeps its speed and
// gains 200; a slower one flies at the vehicle's own floor.
inline float rideSpeed(float currentSpeed, float floor) { return currentSpeed > 1800 ? currentSpeed + 200 : floor; }

// Shows or hides the ball's trail.
void showTrail(BallScript& ball, bool shown);

// Whether a vehicle sweeps this object whether or not it is ridden: every activable object but
// the vehicles, the collectibles and the magnet.
bool sweptAlways(const GameObject& other);
// Whether the object is a vehicle: only a vehicle under way sweeps another.
bool isVehicle(const GameObject& other);

// The vehicle's explosion at its own position (no rotation); no template, no explosion.
void explode(Component& vehicle, const Template* particle);

// Sweeps the object: it leaves, and the explosion shows at `at` (no rotation). A cannon holding
// the ball lets it go first, as it does when it gives way itself; the ball stays untouchable
// only when `ridingInvisible` (a rocket or ship ride under way keeps it so).
void sweep(GameObject& other, const Template* particle, Vec3 at, BallScript& ball, bool ridingInvisible);
