/*
 * Applies the shared left-behind rule to its object on every update.
 */
#include "pickups/LeftBehind.h"

#include "pickups/ActivableRules.h"

void LeftBehind::Update() { leaveWhenLeftBehind(*this); }
