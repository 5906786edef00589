#pragma once
// The run's gold label: "x" and the gold gained in the run, every frame.

#include "platform/Component.h"
#include "platform/Describe.h"

class Text;

class ScoreGold final : public Component {
public:
    static void describe(Describe<ScoreGold>&) {}
    void Awake() override;
    void Update() override;

private:
    Text* text_ = nullptr;  // its own label
};
