#include "scenery/ParticleBreakEmission.h"

#include "hud/Tagged.h"
#include "platform/Graphics.h"
#include "run/BallScript.h"

void ParticleBreakEmission::Start() {
    particle = &ownComponent<ParticleSystem>(*this, "ParticleSystem");
    player = &taggedComponent<BallScript>(*this, "Player", "BallScript");
    particle->emissionRate = player->speed * 0.5f;
}
