/*
 * Polls for a pointer press each frame and destroys its own object.
 */
#include "menus/DestroyStartScreen.h"

#include "platform/Engine.h"

void DestroyStartScreen::Update() {
    if (engine().input.pointerDown()) engine().destroy(gameObject());
}
