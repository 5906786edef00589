#include "scenery/ParticleTomb.h"

#include "platform/Engine.h"

void ParticleTomb::Start() { player = &engine().requireObject("Player").transform(); }

// Asked every frame; the engine keeps the first request, so the effect lasts 4 s.
void ParticleTomb::Update() {
    transform().setPosition(player->position());
    engine().destroy(gameObject(), 4);
}
