#pragma once
// The run's result label: its distance followed by "m ", every frame.

#include "platform/Component.h"
#include "platform/Describe.h"

class Text;

class Score final : public Component {
public:
    static void describe(Describe<Score>&) {}
    void Awake() override;
    void Update() override;

private:
    Text* text_ = nullptr;  // its own label
};
