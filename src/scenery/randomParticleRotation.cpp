#include "scenery/randomParticleRotation.h"

#include "platform/Engine.h"

void randomParticleRotation::describe(Describe<randomParticleRotation>& d) {
    d.field("x", &randomParticleRotation::x).field("y", &randomParticleRotation::y).field("z", &randomParticleRotation::z);
}

// Drawn in the order x, y, z, one angle per chosen axis.
void randomParticleRotation::OnEnable() {
    Random& random = engine().random;
    Vec3 degrees;
    if (x) degrees.x = random.angle();
    if (y) degrees.y = random.angle();
    if (z) degrees.z = random.angle();
    turn.add(transform(), degrees);
}
