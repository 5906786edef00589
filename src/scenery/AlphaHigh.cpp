#include "scenery/AlphaHigh.h"

#include "hud/Tagged.h"
#include "platform/Graphics.h"
#include "run/BallScript.h"

void AlphaHigh::describe(Describe<AlphaHigh>& d) { d.field("player", &AlphaHigh::player); }

void AlphaHigh::Start() { sprite = &ownComponent<SpriteRenderer>(*this, "SpriteRenderer"); }

void AlphaHigh::Update() { sprite->color.a = alphaAt(player->transform().position().y); }
