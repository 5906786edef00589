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
        .field("inventoryPanel", &Inventory::inventoryPanel)
        .field("equipedBall", &Inventory::equipedBall)
        .field("equipedLine", &Inventory::equipedLine);
}

// Early, so that the ball finds its equipped item in its own creation step.
void Inventory::Awake() {
    if (!engine().keepFirstOfTag(gameObject())) return;
    if (auto* data = engine().mayFind<DataController>("GameManager")) data->LoadInventoryData();
    Load();
}

BallItem* Inventory::equippedBall(const Engine& engine) {
    auto* inventory = engine.mayFind<Inventory>("Inventory");
    return inventory ? inventory->equipedBall : nullptr;
}

void Inventory::Load() {
    for (auto& ball : ballItems)
        if (ball.state == ItemState::Selected) equipedBall = &ball;
    for (auto& line : lineItems)
        if (line.state == ItemState::Selected) equipedLine = &line;
}
