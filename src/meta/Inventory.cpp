/*
 * Holds the items and their purchase states, and draws them as shop entries while a shop is open.
 * Awake loads saved data and derives the equipped pair; PopulateItems then builds the entries, and
 * ForgetEntries drops them. A click passes through two handlers in a fixed order: the inventory's
 * moves the equipped pointer, then the item's own buys or selects. The equipped pointers and the
 * button handlers refer to elements of ballItems and lineItems, so those vectors must not be
 * resized once they are in use.
 */
#include "meta/Inventory.h"

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "progress/DataController.h"
#include "run/GameManager.h"

#include <stdexcept>

namespace {

GameObject& part(GameObject& entry, const char* name) {
    GameObject* child = entry.child(name);
    if (!child) throw std::runtime_error("shop entry \"" + entry.path() + "\" has no child \"" + name + "\"");
    return *child;
}

template <class C> C& partComponent(GameObject& entry, const char* name) {
    C* c = part(entry, name).getComponent<C>();
    if (!c) throw std::runtime_error("shop entry \"" + entry.path() + "\": \"" + name + "\" lacks a component it needs");
    return *c;
}

GameData& gameDataOf(const Engine& engine) { return engine.require<GameManager>("GameManager").gameData; }

}  // namespace

// Integer division keeps the thousands only, so 15000 gives "15 000 S". The label fits prices in
// whole thousands.
std::string Item::priceLabel(int price) { return std::to_string(price / 1000) + " 000 S"; }

void Item::Create(GameObject& entry, Color picture) {
    Image& image = partComponent<Image>(entry, "Image");
    // A ball's picture is its own round look in its colour; a line's is its named shape.
    image.shape = isBallEntry() ? "circle" : sprite;
    image.color = picture;
    // Must be set before SetState below, which draws nothing while the item has no entry.
    itemInstance = &entry;
    if (isBallEntry()) partComponent<Text>(entry, "Name").text = ballName;
    else part(entry, "Name").setActive(false);
    partComponent<Button>(entry, "Button").addListener([this] { OnItemClick(); });
    // Passing the current state changes nothing in the item; it draws the new entry.
    SetState(state);
}

void Item::SetState(ItemState s) {
    // Without an entry only the state is stored, and Create draws it later.
    if (!itemInstance) {
        state = s;
        return;
    }
    GameObject& entry = *itemInstance;
    const int language = gameDataOf(entry.engine()).language;
    if (language != 0 && language != 1) {  // neither language: the entry stays as it was
        state = s;
        return;
    }
    const bool english = language == 1;
    Button& button = partComponent<Button>(entry, "Button");
    // This text is a child of the button, not of the entry.
    Text& label = partComponent<Text>(part(entry, "Button"), "Text");
    GameObject& description = part(entry, "Description");
    ShineEffect* shine = part(entry, "Name").getComponent<ShineEffect>();
    GameObject& image = part(entry, "Image");
    switch (s) {
    case ItemState::Buyable:
        label.text = priceLabel(price);
        description.setActive(false);
        if (shine) shine->on = false;
        image.setActive(true);
        break;
    case ItemState::Selectable:
        label.text = english ? "SELECT" : "SELECTIONNER";
        // Undoes the disabling done by Selected, so that an item which lost its place can be
        // chosen again.
        button.interactable = true;
        description.setActive(false);
        if (shine) shine->on = false;
        image.setActive(true);
        break;
    case ItemState::Selected:
        label.text = english ? "EQUIPED" : "EQUIPE";
        // An equipped item cannot be clicked; it leaves this state when another of its kind is
        // equipped.
        button.interactable = false;
        if (isBallEntry()) {
            description.setActive(true);
            partComponent<Text>(entry, "Description").text = english ? descriptionEn : descriptionFr;
            if (shine) shine->on = true;
            image.setActive(false);
        }
        break;
    }
    state = s;
}

void Item::OnItemClick() {
    if (!itemInstance) return;
    GameData& data = gameDataOf(itemInstance->engine());
    // One click does one step. With 5000 gold and a price of 3000 the first click leaves 2000 and
    // a Selectable item, and a second click equips it. Gold equal to the price is enough; with
    // less, nothing happens.
    if (state == ItemState::Buyable && data.gold >= price) {
        SetState(ItemState::Selectable);
        data.gold -= price;
    } else if (state == ItemState::Selectable) {
        SetState(ItemState::Selected);
    }
}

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
    // Comes before Load, which picks the equipped items from their states. Without a
    // DataController the states stay as they are.
    if (auto* data = engine().mayFind<DataController>("GameManager")) data->LoadInventoryData();
    Load();
}

BallItem* Inventory::equippedBall(const Engine& engine) {
    // Uses mayFind, so a world without an inventory gives null instead of an error.
    auto* inventory = engine.mayFind<Inventory>("Inventory");
    return inventory ? inventory->equipedBall : nullptr;
}

void Inventory::Load() {
    // If no item is Selected, the pointer keeps its earlier value.
    for (auto& ball : ballItems)
        if (ball.state == ItemState::Selected) equipedBall = &ball;
    for (auto& line : lineItems)
        if (line.state == ItemState::Selected) equipedLine = &line;
}

void Inventory::PopulateItems(GameObject& panel) {
    if (!itemTemplate) throw std::runtime_error("Inventory: no itemTemplate for the shop entries");
    // Set before the loops because CreateItem places each entry under inventoryPanel.
    inventoryPanel = &panel;
    for (BallItem& ball : ballItems) CreateItem(ball, ball.color);
    for (LineItem& line : lineItems) CreateItem(line, line.material.color);
}

template <class I> void Inventory::CreateItem(I& item, Color picture) {
    GameObject& entry = engine().instantiate(*itemTemplate, {}, 0, inventoryPanel);
    // Added before item.Create adds the item's own handler. In the reverse order a purchase would
    // already be Selectable here and be taken as equipped at once, while a real selection would
    // already be Selected and be ignored.
    partComponent<Button>(entry, "Button").addListener([this, &item] { OnItemClick(item); });
    item.Create(entry, picture);
}

void Inventory::OnItemClick(BallItem& item) {
    // Only an owned, unequipped item goes on. With A equipped and B clicked, A becomes Selectable
    // and the pointer moves to B; B's own handler then makes it Selected. A Buyable item is left
    // to its own handler.
    if (item.state != ItemState::Selectable) return;
    if (equipedBall) equipedBall->SetState(ItemState::Selectable);
    equipedBall = &item;
}

void Inventory::OnItemClick(LineItem& item) {
    if (item.state != ItemState::Selectable) return;
    if (equipedLine) equipedLine->SetState(ItemState::Selectable);
    equipedLine = &item;
}

void Inventory::ForgetEntries() {
    // The items outlive the shop, and a stale pointer would make the next SetState draw into an
    // entry that is gone. States and the equipped pair are kept.
    for (Item& item : ballItems) item.itemInstance = nullptr;
    for (Item& item : lineItems) item.itemInstance = nullptr;
    inventoryPanel = nullptr;
}
