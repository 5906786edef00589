#pragma once
// Stand-in behaviour of a spawned kind whose own behaviour is not built yet (creatures,
// vehicles): it only follows the left-the-view rule, so its clone goes back to its pool once
// the ball has passed it.

#include "platform/Component.h"
#include "platform/Describe.h"

class LeftBehind final : public Component {
public:
    static void describe(Describe<LeftBehind>&) {}
    void Update() override;
};
