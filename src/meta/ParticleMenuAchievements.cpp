/*
 * Checks the achievement count every frame and destroys its own object at or below the limit: with
 * limitNumber 5, a count of 5 removes it, 6 keeps it.
 */
#include "meta/ParticleMenuAchievements.h"

#include "platform/Engine.h"
#include "run/GameManager.h"

void ParticleMenuAchievements::describe(Describe<ParticleMenuAchievements>& d) {
    d.field("limitNumber", &ParticleMenuAchievements::limitNumber);
}

void ParticleMenuAchievements::Update() {
    if (engine().require<GameManager>("GameManager").gameData.countAch <= limitNumber) engine().destroy(gameObject());
}
