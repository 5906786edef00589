#pragma once
// The rules every spawned pickup applies to itself, and the few steps their effects share.
// Free functions rather than a base class: each pickup picks the rules it follows.

#include "platform/Describe.h"

#include <string>
#include <utility>
#include <vector>

class BallScript;
class Collider;
class Component;

// Classes a pickup tolerates on another activable object overlapping it.
inline const std::vector<std::string> kMovementExempt{"Energy", "Gold", "Ink"};
inline const std::vector<std::string> kCollectibleExempt{"Vaisseau", "Moto", "Energy", "Fusee", "Gold", "Ink"};
inline const std::vector<std::string> kInkFullExempt{"Energy", "Gold"};
// An ink drop also keeps its place under a refill: of the two, the refill gives way.
inline const std::vector<std::string> kInkExempt{"Vaisseau", "Moto", "Energy", "Fusee", "Gold", "Ink", "InkFull"};
// A cannon keeps its place under another cannon too.
inline const std::vector<std::string> kCanonExempt{"Energy", "Canon", "Gold", "Ink"};

// Every exempt set, by who uses it, so that the names can be checked against the classes the
// content files know: a misspelt or missing class would make its rule spare nothing.
inline const std::pair<const char*, const std::vector<std::string>*> kExemptSets[] = {
    {"movement pickups", &kMovementExempt}, {"collectibles", &kCollectibleExempt}, {"ink refill", &kInkFullExempt},
    {"ink", &kInkExempt},                    {"cannon", &kCanonExempt},
};

// Left-the-view rule: deactivates the object once its x is strictly left of two screen widths
// behind the view's left edge, which returns a pooled clone to its pool. A ball falling straight
// down leaves objects behind above it, and one thrown straight up leaves them below it; that
// test never catches them and they would pile up in ever-growing pools for as long as the run
// lasts: an object also leaves once it is strictly more than kLeftAbove above the view's top
// edge or kLeftBelow below its bottom edge, farther than the spawn director places anything
// (2000 above the ball, 3500 below it).
void leaveWhenLeftBehind(Component& self);
inline constexpr float kLeftAbove = 4000;
inline constexpr float kLeftBelow = 4000;
// The test alone, for an object that leaves with others (a piano note takes its group along).
bool leftBehind(const Component& self);
// Only the x part of the test: for objects the scene places, which go back to no pool and
// wait at their height for a ball that may climb or drop to them later (the portals).
bool passedBy(const Component& self);

// Overlap rule: two activable objects spawned on top of each other; this one gives way unless
// the other carries one of the exempt classes.
void leaveOnOverlap(Component& self, const Collider& other, const std::vector<std::string>& exempt);
// The test alone: true when an object with this exempt set gives way to the other.
bool givesWayTo(const Collider& other, const std::vector<std::string>& exempt);

// Magnet pull: within the ball's aimantRange, moves straight towards the ball by at most
// ball speed x speedFactor x frame time, never past it.
void pullTowardsBall(Component& self, const GameObject& player, float speedFactor);

// The ball of the run (tag "Player").
BallScript& theBall(const Engine& engine);

// Plays a named sound through the program's audio manager.
void playSound(const Engine& engine, const std::string& name);

// Clones a touch effect at the pickup's position and rotation; no template, no effect.
void cloneEffect(Component& self, const Template* effect);
