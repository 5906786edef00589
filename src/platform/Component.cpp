/*
 * Passes a component's enabling and routines on to its engine, naming the component as their
 * owner.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

Component::~Component() = default;


void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    engine().enableComponent(*this, on);
}

// The flag alone is not enough: an enabled component on an inactive or destroyed object gives
// false.
bool Component::isActiveAndEnabled() const { return enabled_ && !object_->destroyed() && object_->activeInHierarchy(); }

const std::string& Component::className() const {
    // Static because the name is returned by reference and must outlive the call.
    static const std::string unnamed;
    return info_ ? info_->name : unnamed;
}

int Component::startRoutine(Routine routine) { return engine().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(int id) { engine().stopRoutine(*this, id); }
void Component::stopAllRoutines() { engine().stopRoutines(*this); }
