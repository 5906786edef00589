/*
 * Equips the first inventory ball whose powerScriptName matches exactly, returns false while there
 * is no inventory, and throws with the known names when no ball matches.
 */
#include "run/BallChoice.h"

#include "meta/Inventory.h"
#include "platform/Engine.h"

#include <stdexcept>

bool equipBallNamed(Engine& engine, const std::string& powerScriptName) {
    // Absent before the first scene with the keepers has loaded.
    auto* inventory = engine.mayFind<Inventory>("Inventory");
    if (!inventory) return false;
    std::string names;
    for (auto& ball : inventory->ballItems) {
        if (ball.powerScriptName == powerScriptName) {
            // Only the pointer changes; the item states stay as they were.
            inventory->equipedBall = &ball;
            return true;
        }
        names += (names.empty() ? "" : ", ") + ball.powerScriptName;
    }
    throw std::invalid_argument("--ball: no ball named \"" + powerScriptName + "\" (the balls: " + names + ")");
}
