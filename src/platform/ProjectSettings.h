#pragma once
// The project's own settings, from project.json in the content folder: the physics world's
// gravity and scale, and the fixed physics step. A content folder without the file (the tests'
// own) runs with the defaults below.

#include "platform/Math.h"

#include <filesystem>

struct ProjectSettings {
    Vec2 gravity{0, -100};        // world units/s^2, times each body's gravityScale
    float unitsPerMetre = 250;    // world units per physics metre (PhysicsSystem)
    float fixedDeltaTime = 0.02f; // seconds of game time per physics step
};

// Throws ContentError naming the file and the key for a key it does not know, a value of the
// wrong type or one out of its range: gravity -100000 to 100000 on each axis, unitsPerMetre 1 to
// 10000, fixedDeltaTime 0.001 to 0.1.
ProjectSettings loadProjectSettings(const std::filesystem::path& contentRoot);
