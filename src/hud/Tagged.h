#pragma once
// The scene objects a readout or a backdrop cannot do without, found once by tag. A missing
// one is a fault of the scene, reported with the names a designer needs.

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Fields.h"

#include <string>

template <class T> T& taggedComponent(const Component& who, const std::string& tag, const char* className) {
    GameObject* o = who.engine().findWithTag(tag);
    T* c = o ? o->getComponent<T>() : nullptr;
    if (!c)
        throw ContentError("object \"" + who.gameObject().path() + "\": " + who.className() + " needs an active object tagged \"" +
                           tag + "\" with a " + className);
    return *c;
}

inline GameObject& taggedObject(const Component& who, const std::string& tag) {
    GameObject* o = who.engine().findWithTag(tag);
    if (!o)
        throw ContentError("object \"" + who.gameObject().path() + "\": " + who.className() + " needs an active object tagged \"" +
                           tag + "\"");
    return *o;
}

// A component the object carries itself, or on one of its children (a label's text, say).
template <class T> T& ownComponent(const Component& who, const char* className) {
    T* c = who.gameObject().getComponentInChildren<T>();
    if (!c) throw ContentError("object \"" + who.gameObject().path() + "\": " + who.className() + " needs a " + className);
    return *c;
}
