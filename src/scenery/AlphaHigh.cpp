/*
 * Start keeps a pointer to the overlay's colour and Update rewrites only its alpha, leaving the
 * hue alone; height 6000 gives 0.5.
 */
#include "scenery/AlphaHigh.h"

#include "scenery/Tint.h"
#include "run/BallScript.h"

void AlphaHigh::describe(Describe<AlphaHigh>& d) { d.field("player", &AlphaHigh::player); }

void AlphaHigh::Start() { colour = &overlayColour(*this); }

void AlphaHigh::Update() { colour->a = alphaAt(player->transform().position().y); }
