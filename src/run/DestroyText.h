#pragma once
// The start gate of a run: the first press unfreezes the world, shows the run's readouts and
// plays the opening chord, once per loading of the run scene.
#include "platform/Component.h"
#include "platform/Describe.h"

#include <vector>

class BallScript;
class AudioManager;

class DestroyText final : public Component {
public:
    BallScript* player = nullptr;
    std::vector<GameObject*> ui;

    static void describe(Describe<DestroyText>& d);
    void Start() override;
    void Update() override;

private:
    AudioManager* am = nullptr;
};
