#include "hud/Height.h"

#include "hud/Tagged.h"
#include "platform/Ui.h"
#include "run/BallScript.h"

void Height::Awake() {
    heightSlider = &ownComponent<Slider>(*this, "Slider");
    player = &taggedComponent<BallScript>(*this, "Player", "BallScript");
}

void Height::Update() { heightSlider->setValue(player->transform().position().y); }
