/*
 * Rereads the gold from GameManager every frame, so a purchase need not notify the label.
 */
#include "meta/GoldUI.h"

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

#include <string>

void GoldUI::describe(Describe<GoldUI>& d) { d.field("gold", &GoldUI::gold); }

void GoldUI::Update() {
    if (gold) gold->text = std::to_string(engine().require<GameManager>("GameManager").gameData.gold);
}
