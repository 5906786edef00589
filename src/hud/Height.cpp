/*
 * Copies the ball's y position into the slider each frame, through two references resolved once in
 * Awake.
 */
#include "hud/Height.h"

#include "hud/OwnComponent.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/BallScript.h"

void Height::Awake() {
    heightSlider = &ownComponent<Slider>(*this, "Slider");
    player = &engine().require<BallScript>("Player");
}

void Height::Update() { heightSlider->setValue(player->transform().position().y); }
