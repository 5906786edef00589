/*
 * Reads the equipped ball from the inventory each frame, so a change of ball needs no notice; with
 * none equipped, the label keeps its last text.
 */
#include "menus/NameText.h"

#include "meta/Inventory.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

void NameText::describe(Describe<NameText>& d) { d.field("text", &NameText::text); }

void NameText::Update() {
    if (!text) return;
    if (const BallItem* ball = engine().require<Inventory>("Inventory").equipedBall) text->text = ball->powerScriptName;
}
