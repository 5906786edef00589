/*
 * Start caches the object's own emitter, and Update recomputes its rate from the player's x each
 * frame, so moving back thins the snow again.
 */
#include "scenery/ParticleEmissionSnow.h"

#include "hud/OwnComponent.h"
#include "platform/Graphics.h"

void ParticleEmissionSnow::describe(Describe<ParticleEmissionSnow>& d) {
    d.field("player", &ParticleEmissionSnow::player);
}

void ParticleEmissionSnow::Start() { myParticleSystem = &ownComponent<ParticleSystem>(*this, "ParticleSystem"); }

void ParticleEmissionSnow::Update() { myParticleSystem->emissionRate = player->transform().position().x / 3000; }
