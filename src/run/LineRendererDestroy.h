#pragma once

#include "platform/Component.h"
#include "platform/Describe.h"

// Removes its line ten seconds of game time after it was started.
class LineRendererDestroy final : public Component {
public:
    static void describe(Describe<LineRendererDestroy>&) {}
    void Start() override;

private:
    Routine removeLater();
};
