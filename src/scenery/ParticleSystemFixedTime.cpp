/*
 * Switches the emitters of the object and its descendants to manual simulation and advances them
 * from FixedUpdate while playing is true. Start goes through Restart, so the effect runs from
 * creation.
 */
#include "scenery/ParticleSystemFixedTime.h"

#include "hud/OwnComponent.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"

void ParticleSystemFixedTime::describe(Describe<ParticleSystemFixedTime>& d) {
    d.field("playing", &ParticleSystemFixedTime::playing)
        .method("Restart", &ParticleSystemFixedTime::Restart)
        .method("Stop", &ParticleSystemFixedTime::Stop);
}

// Walks the tree with an explicit stack, calling fn on each emitter found. Objects without one are
// still descended into, so emitters nested below them are reached.
template <class F> void ParticleSystemFixedTime::forEachEmitter(F fn) {
    std::vector<GameObject*> stack{&gameObject()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (auto* emitter = o->getComponent<ParticleSystem>()) fn(*emitter);
        for (GameObject* c : o->children()) stack.push_back(c);
    }
}

void ParticleSystemFixedTime::Start() {
    ps = &ownComponent<ParticleSystem>(*this, "ParticleSystem");
    Restart();
}

void ParticleSystemFixedTime::Restart() {
    forEachEmitter([](ParticleSystem& e) {
        // Set before the restart, since FixedUpdate does the stepping from here on.
        e.simulateManually = true;
        e.Restart();
    });
    playing = true;
}

// Only halts the stepping: the emitters are not reset, and Restart begins again from zero.
void ParticleSystemFixedTime::Stop() { playing = false; }

void ParticleSystemFixedTime::FixedUpdate() {
    if (!playing) return;
    const float step = engine().time.fixedDeltaTime;
    forEachEmitter([step](ParticleSystem& e) { e.Simulate(step); });
}
