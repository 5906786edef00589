/*
 * Looks up its label once in Awake, which throws if there is none, so that Update can write the
 * score to it unchecked.
 */
#include "meta/Score.h"

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

#include <stdexcept>
#include <string>

void Score::Awake() {
    text_ = getComponent<Text>();
    if (!text_) throw std::runtime_error("Score on \"" + gameObject().path() + "\": no Text beside it");
}

void Score::Update() { text_->text = std::to_string(engine().require<GameManager>("GameManager").score) + "m "; }
