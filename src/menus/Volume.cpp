/*
 * Keeps the slider, the engine's master volume and the fill image in step: Start reads the volume
 * into the slider, and later changes go the other way.
 */
#include "menus/Volume.h"

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

#include <stdexcept>

void Volume::describe(Describe<Volume>& d) {
    d.field("slider", &Volume::slider).field("fill", &Volume::fill).method("ChangeVol", &Volume::changed);
}

void Volume::Start() {
    if (!slider) throw std::runtime_error("Volume on \"" + gameObject().path() + "\": no slider");
    if (engine().audio) slider->setValue(engine().audio->masterVolume());
    showFill();
}

void Volume::ChangeVol() {
    if (engine().audio) engine().audio->setMasterVolume(slider->value());
    showFill();
}

void Volume::showFill() {
    // A slider from 0 to 10 at 4 fills 0.4 of the track; an empty range gives 0 instead of
    // dividing by zero.
    const float span = slider->maxValue - slider->minValue;
    if (fill) fill->setFillAmount(span > 0 ? (slider->value() - slider->minValue) / span : 0);
}
