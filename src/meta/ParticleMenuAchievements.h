#pragma once
// A menu decoration that is seen only once more than limitNumber achievements are won.

#include "platform/Component.h"
#include "platform/Describe.h"

class ParticleMenuAchievements final : public Component {
public:
    int limitNumber = 0;  // set by the designer

    static void describe(Describe<ParticleMenuAchievements>& d);
    void Update() override;
};
