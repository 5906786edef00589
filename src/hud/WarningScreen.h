#pragma once
// The low-height warning overlay, shown by the ball below height 2500. Its pulse is the
// overlay's animation; a controller that is not ready when it shows is bound again.

#include "platform/Component.h"
#include "platform/Describe.h"

class Animator;

class WarningScreen final : public Component {
public:
    Animator* animator = nullptr;  // the overlay's animation, set on the scene

    static void describe(Describe<WarningScreen>& d);
    void OnEnable() override;
};
