#pragma once
// The catalogue of balls and line skins, their purchase states and the equipped pair.
// One Inventory lives for the whole program (tag "Inventory").

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "progress/ItemState.h"

#include <string>
#include <vector>

// Fields shared by both kinds of item, in their saved order.
struct Item {
    std::string sprite;  // the entry's picture: a shape name
    std::string ballName;
    std::string descriptionFr;
    std::string descriptionEn;
    ItemState state = ItemState::Buyable;
    int price = 0;
    GameObject* itemInstance = nullptr;  // the shop entry showing this item; not saved

    // Binds the item to its shop entry and draws it; picture is the colour of its image.
    void Create(GameObject& entry, Color picture);
    // Stores the state and redraws the entry, if there is one, in the player's language.
    void SetState(ItemState s);
    ItemState GetState() const { return state; }
    // The entry's button, after the inventory's own handler: buys with enough gold, or equips
    // an owned item.
    void OnItemClick();
    // A ball's entry shows its name and, once equipped, its description instead of its picture.
    bool isBallEntry() const { return sprite == "3"; }
    // The label of the buy button: the thousands of the price followed by " 000 S".
    static std::string priceLabel(int price);
};

// Fields shared by both kinds of item, for their descriptions.
template <class T> void describeItem(Describe<T>& d) {
    d.field("sprite", &T::sprite)
        .field("ballName", &T::ballName)
        .field("descriptionFr", &T::descriptionFr)
        .field("descriptionEn", &T::descriptionEn)
        .field("state", &T::state)
        .field("price", &T::price);
}

struct BallItem : Item {
    std::string animator;  // animation controller of the ball
    PhysicsMaterial2D matphy;
    std::string powerScriptName;
    std::string ballParticle;  // names the ball decoration that stays active
    std::string powerSprite;   // shape shown on the power button
    Color color{1, 1, 1, 1};   // the ball's sprite colour

    static void describe(Describe<BallItem>& d);
};

struct LineItem : Item {
    Material material;

    static void describe(Describe<LineItem>& d);
};

class Inventory final : public Component {
public:
    const Template* itemTemplate = nullptr;
    std::vector<BallItem> ballItems;
    std::vector<LineItem> lineItems;
    BallItem* equipedBall = nullptr;
    LineItem* equipedLine = nullptr;
    GameObject* inventoryPanel = nullptr;

    static void describe(Describe<Inventory>& d);
    void Awake() override;
    // Makes the Selected items the equipped ones; the last Selected of each list wins.
    void Load();

    // Builds one shop entry per item under the panel: the balls, then the lines.
    void PopulateItems(GameObject& panel);
    // An entry's button, before the item's own handler: an owned item takes the place of the
    // equipped one of its kind.
    void OnItemClick(BallItem& item);
    void OnItemClick(LineItem& item);
    // The shop is gone: no item has an entry any more.
    void ForgetEntries();

    // The ball the player equipped; null when no inventory lives (a test world, the menus
    // before the first one) or nothing is equipped.
    static BallItem* equippedBall(const Engine& engine);

private:
    template <class I> void CreateItem(I& item, Color picture);
};
