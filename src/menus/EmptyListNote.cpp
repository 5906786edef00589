/*
 * Looks through the list's children each frame and switches the Text to match.
 */
#include "menus/EmptyListNote.h"

#include "platform/Ui.h"

#include <stdexcept>

void EmptyListNote::describe(Describe<EmptyListNote>& d) { d.field("list", &EmptyListNote::list); }

void EmptyListNote::Start() {
    if (!list || !getComponent<Text>()) throw std::runtime_error("EmptyListNote on \"" + gameObject().path() + "\": needs a list and a Text");
    // Sets the note at once rather than waiting for the next Update.
    Update();
}

void EmptyListNote::Update() {
    bool empty = true;
    // A destroyed row still among the children does not count.
    for (const GameObject* row : list->children())
        if (!row->destroyed() && row->activeSelf()) empty = false;
    Text& note = *getComponent<Text>();
    if (note.enabled() != empty) note.setEnabled(empty);
}
