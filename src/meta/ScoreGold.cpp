/*
 * Caches the Text beside it in Awake, which throws when there is none, then rewrites it each frame
 * from the gainedGold of Achievements.
 */
#include "meta/ScoreGold.h"

#include "meta/Achievements.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

#include <stdexcept>
#include <string>

void ScoreGold::Awake() {
    text_ = getComponent<Text>();
    if (!text_) throw std::runtime_error("ScoreGold on \"" + gameObject().path() + "\": no Text beside it");
}

void ScoreGold::Update() { text_->text = "x" + std::to_string(engine().require<Achievements>("Achievements").gainedGold); }
