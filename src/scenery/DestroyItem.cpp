/*
 * Each frame compares the object's x with a point left of the view, recomputed so that it follows
 * the camera.
 */
#include "scenery/DestroyItem.h"

#include "platform/Camera.h"
#include "platform/Engine.h"


void DestroyItem::Update() {
    const Camera* camera = Camera::main(engine());
    if (!camera) throw ContentError("object \"" + gameObject().path() + "\": DestroyItem needs a main camera");
    if (transform().position().x < camera->viewportToWorld({-6, 0, 0}).x) engine().destroy(gameObject());
}
