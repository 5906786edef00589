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

// Throws ContentError naming the file and the key for a key it does not know or a value of the
// wrong type.
ProjectSettings loadProjectSettings(const std::filesystem::path& contentRoot);
