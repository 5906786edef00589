/*
 * Waits for a pointer press, hands the frozen scene over to play, then destroys its own object so
 * that later presses find no gate.
 */
#include "run/DestroyText.h"

#include "platform/Engine.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"

void DestroyText::describe(Describe<DestroyText>& d) {
    d.field("player", &DestroyText::player).field("ui", &DestroyText::ui);
}

void DestroyText::Start() { am = &engine().require<AudioManager>(); }

void DestroyText::Update() {
    if (!engine().input.pointerDown()) return;
    // Only a frozen clock is changed; another time scale is left alone.
    if (engine().time.timeScale == 0) engine().time.timeScale = 1;
    player->play = true;
    for (GameObject* o : ui) o->setActive(true);
    // One chord, struck at once.
    for (const char* note : {"PianoE", "PianoA", "PianoC", "PianoEp", "PianoAp"}) am->Play(note);
    engine().destroy(gameObject());
}
