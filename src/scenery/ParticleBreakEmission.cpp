/*
 * The rate is set once in Start, so later speed changes leave it alone; speed 600 gives 300.
 */
#include "scenery/ParticleBreakEmission.h"

#include "hud/OwnComponent.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "run/BallScript.h"

void ParticleBreakEmission::Start() {
    particle = &ownComponent<ParticleSystem>(*this, "ParticleSystem");
    player = &engine().require<BallScript>("Player");
    particle->emissionRate = player->speed * 0.5f;
}
