#pragma once
// The readouts' colour steps by speed. Speeds exactly on a step, or 4000 and above, keep the
// colour the readout already has.

#include "platform/Math.h"

inline void applySpeedColour(Color& colour, float speed) {
    if (speed < 1000) colour = {1, 1, 1, 1};
    else if (speed > 1000 && speed < 2000) colour = {1, 1, 0, 1};
    else if (speed > 2000 && speed < 3000) colour = {1, 0.5f, 0, 1};
    else if (speed > 3000 && speed < 4000) colour = {1, 0, 0, 1};
}
