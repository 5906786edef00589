#pragma once
// The title's start overlay: it goes at the first press.

#include "platform/Component.h"
#include "platform/Describe.h"

class DestroyStartScreen final : public Component {
public:
    static void describe(Describe<DestroyStartScreen>&) {}
    void Update() override;
};
