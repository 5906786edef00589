/*
 * Looks up the AudioManager at each enabling and throws without one; GameOver::GoToMenu stops the
 * sound.
 */
#include "meta/GameOverMusic.h"

#include "platform/Engine.h"
#include "run/AudioManager.h"

#include <stdexcept>

void GameOverMusic::OnEnable() {
    auto* audio = engine().findObjectOfType<AudioManager>();
    if (!audio) throw std::runtime_error("GameOverMusic on \"" + gameObject().path() + "\" needs an AudioManager");
    audio->Play("GameOver");
}
