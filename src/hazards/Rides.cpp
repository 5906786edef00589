/*
 * Vehicles ask sweptAlways or isVehicle about what they meet, then hand it to sweep, which
 * releases a held ball, deactivates the object and spawns the explosion. Kinds are told by
 * component names looked up on the object, so a new vehicle or collectible has to be added to the
 * lists here.
 */
#include "hazards/Rides.h"

#include "hazards/Canon.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "run/BallScript.h"

#include <algorithm>
#include <array>

namespace {
// Never swept by a vehicle that is not under way: the vehicles themselves, and what a player
// collects (a ride must not cost the gold, ink and energy it passes).
constexpr std::array<const char*, 7> kKept{"Vaisseau", "Fusee", "Moto", "Aimant", "Energy", "Gold", "Ink"};
constexpr std::array<const char*, 3> kVehicles{"Fusee", "Moto", "Vaisseau"};

bool carriesAny(const GameObject& o, const auto& classes) {
    return std::any_of(classes.begin(), classes.end(), [&o](const char* c) { return o.getComponent(c) != nullptr; });
}
}  // namespace

void carry(Component& vehicle, BallScript& ball) {
    const Vec3 at = vehicle.transform().position();
    // A ball already exactly at the vehicle's position keeps its own velocity; the vehicle's is
    // copied only along with a move.
    if (ball.transform().position() == at) return;
    ball.transform().setPosition(at);
    if (auto* rb = vehicle.getComponent<Rigidbody2D>()) ball.rb->velocity = rb->velocity;
}

void showTrail(BallScript& ball, bool shown) {
    if (auto* trail = ball.getComponent<TrailRenderer>()) trail->setEnabled(shown);
}

// Both tests must pass: an "Activable" object carrying Gold stays, and so does an object with
// another tag, whatever its components.
bool sweptAlways(const GameObject& other) { return other.tag() == "Activable" && !carriesAny(other, kKept); }

bool isVehicle(const GameObject& other) { return carriesAny(other, kVehicles); }

void explode(Component& vehicle, const Template* particle) {
    if (particle) vehicle.engine().instantiate(*particle, vehicle.transform().position(), 0);
}

void sweep(GameObject& other, const Template* particle, Vec3 at, BallScript& ball, bool ridingInvisible) {
    // A cannon whose barre is inactive skips the release and is swept like anything else, leaving
    // the ball's isInvisible untouched.
    if (auto* canon = other.getComponent<Canon>(); canon && canon->barre && canon->barre->activeSelf()) {
        canon->barre->setActive(false);
        if (canon->rotationAnimator) canon->rotationAnimator->setEnabled(false);
        if (canon->handleAnimator) canon->handleAnimator->setEnabled(false);
        if (!ridingInvisible) ball.isInvisible = false;
    }
    other.setActive(false);
    if (particle) ball.engine().instantiate(*particle, at, 0);
}
