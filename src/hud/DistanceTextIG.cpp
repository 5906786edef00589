#include "hud/DistanceTextIG.h"

#include "hud/FloatingLabel.h"
#include "hud/OwnComponent.h"
#include "platform/Ui.h"

#include <string>

void DistanceTextIG::describe(Describe<DistanceTextIG>& d) { d.field("player", &DistanceTextIG::player); }

void DistanceTextIG::Start() { text = &ownComponent<Text>(*this, "Text"); }

void DistanceTextIG::Update() {
    if (!stepped) return;
    text->text = std::to_string(nearest(player->transform().position().x)) + "m";
    stepped = false;
}

void DistanceTextIG::FixedUpdate() {
    stepped = true;
    startRoutine(hideAfter(gameObject(), 3.5f));
}
