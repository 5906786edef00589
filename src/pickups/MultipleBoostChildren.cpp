/*
 * Reports a touch to the parent note, then turns the parent's new count into sound and, on the
 * completing touch, a burst. Awake refuses a note without a parent, so the touch code uses the
 * pointer unchecked.
 */
#include "pickups/MultipleBoostChildren.h"

#include "pickups/ActivableRules.h"
#include "pickups/MultipleBoost.h"
#include "platform/Engine.h"
#include "run/AudioManager.h"

#include <stdexcept>

void MultipleBoostChildren::describe(Describe<MultipleBoostChildren>& d) {
    d.field("parent", &MultipleBoostChildren::parent).field("particle", &MultipleBoostChildren::particle);
}

void MultipleBoostChildren::Awake() {
    if (!parent) throw std::logic_error("MultipleBoostChildren on \"" + gameObject().path() + "\" has no parent note");
}

std::vector<std::string> MultipleBoostChildren::notesFor(int count) {
    switch (count) {
        case 1: return {"PianoC"};
        case 2: return {"PianoE"};
        case 3: return {"PianoAp"};
        case MultipleBoost::kNeeded: return {"PianoE", "PianoA", "PianoC", "PianoEp", "PianoAp"};
        default: return {};
    }
}

void MultipleBoostChildren::TriggerEffect() {
    // Counting comes first because the burst and notesFor read the new count: the first touch must
    // see 1, not 0.
    parent->Increment();
    if (parent->count == MultipleBoost::kNeeded) cloneEffect(*this, particle);
    AudioManager& am = engine().require<AudioManager>();
    for (const std::string& note : notesFor(parent->count)) am.Play(note);
    gameObject().setActive(false);
}
