#pragma once
// Removes a decoration once it is six screen widths behind the left edge of the view.

#include "platform/Component.h"
#include "platform/Describe.h"

class DestroyItem final : public Component {
public:
    static void describe(Describe<DestroyItem>&) {}
    void Update() override;
};
