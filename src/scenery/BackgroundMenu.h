#pragma once
// The menu's backdrop: drifts at a steady rate, every frame, in game time.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Graphics.h"

class BackgroundMenu final : public Component {
public:
    Material* material = nullptr;  // of its own quad, found at creation
    Vec2 offset{0.1f, -0.1f};      // texture repeats per second

    static void describe(Describe<BackgroundMenu>&) {}
    void Start() override;
    void Update() override;
};
