#include "pickups/LeftBehind.h"

#include "pickups/ActivableRules.h"

void LeftBehind::Update() { leaveWhenBehindView(*this); }
