#pragma once
// A component a readout or a backdrop cannot do without on its own object (or a child: a
// label's text). A missing one is a fault of the scene, reported with the names a designer needs.

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Describe.h"

template <class T> T& ownComponent(const Component& who, const char* className) {
    T* c = who.gameObject().getComponentInChildren<T>();
    if (!c) throw ContentError("object \"" + who.gameObject().path() + "\": " + who.className() + " needs a " + className);
    return *c;
}
