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

    void SetState(ItemState s) { state = s; }
    ItemState GetState() const { return state; }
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

    // The ball the player equipped; null when no inventory lives (a test world, the menus
    // before the first one) or nothing is equipped.
    static BallItem* equippedBall(const Engine& engine);
};
