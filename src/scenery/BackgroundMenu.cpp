/*
 * Start caches the material that Update shifts by offset times the frame's duration.
 */
#include "scenery/BackgroundMenu.h"

#include "scenery/Scroll.h"

void BackgroundMenu::Start() { material = &ownMaterial(*this); }

void BackgroundMenu::Update() { scroll(*material, offset, engine().time.deltaTime); }
