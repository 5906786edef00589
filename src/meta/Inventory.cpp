#include "meta/Inventory.h"

#include "platform/Engine.h"
#include "progress/DataController.h"

void BallItem::describe(Describe<BallItem>& d) {
    describeItem(d);
    d.field("animator", &BallItem::animator)
        .field("matphy", &BallItem::matphy)
        .field("powerScriptName", &BallItem::powerScriptName)
        .field("ballParticle", &BallItem::ballParticle)
        .field("powerSprite", &BallItem::powerSprite)
        .field("color", &BallItem::color);
}

void LineItem::describe(Describe<LineItem>& d) {
    describeItem(d);
    d.field("material", &LineItem::material);
}

void Inventory::describe(Describe<Inventory>& d) {
    d.field("itemTemplate", &Inventory::itemTemplate)
        .field("ballItems", &Inventory::ballItems)
        .field("lineItems", &Inventory::lineItems)
        .field("inventoryPanel", &Inventory::inventoryPanel);
}

// Early, so that the ball finds its equipped item in its own creation step.
void Inventory::Awake() {
    if (engine().countWithTag("Inventory") == 2) {
        engine().destroy(gameObject());
        return;
    }
    engine().keepAlive(gameObject());
    if (GameObject* keeper = engine().findWithTag("GameManager"))
        if (auto* data = keeper->getComponent<DataController>()) data->LoadInventoryData();
    Load();
}

void Inventory::Load() {
    for (auto& ball : ballItems)
        if (ball.state == ItemState::Selected) equipedBall = &ball;
    for (auto& line : lineItems)
        if (line.state == ItemState::Selected) equipedLine = &line;
}
