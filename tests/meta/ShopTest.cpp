// The shop: an entry per item, the price label, buying at exactly the price, equipping, the
// equipped entry in each language, and the inventory kept across scene loads.

#include "../run/RunFixture.h"
#include "meta/Inventory.h"
#include "platform/Engine.h"
#include "platform/Layout.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

#include <gtest/gtest.h>

#include <string>

// Runs the shop scene in the engine and checks what the items, the gold and the entries show after
// a click, a drag or a change of state. A test of the fixture sets gold, language or item state
// directly, acts through an entry's button or a simulated finger, then reads back the same
// objects. The helpers reach an entry through its item's itemInstance, so they need the shop scene
// to be loaded. The inventory outlives that scene, so its items carry their state from one load to
// the next within a test.
TEST(ShopLabels, thePriceShowsItsThousandsOnly) {
    struct Case {
        int price;
        const char* label;
    } cases[] = {{2500, "2 000 S"}, {1000, "1 000 S"}, {999, "0 000 S"}, {0, "0 000 S"}, {12000, "12 000 S"}};
    // The hundreds are cut, not rounded: 2500 reads "2 000 S" and 999 reads "0 000 S".
    for (auto [price, label] : cases) EXPECT_EQ(Item::priceLabel(price), label) << price;
}

namespace {

class Shop : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        engine().loadScene("Shop");
        frames(2);
    }
    Inventory& inventory() { return component<Inventory>("tag:Inventory"); }
    GameData& gameData() { return component<GameManager>("tag:GameManager").gameData; }
    GameObject& panel() { return object("Canvas/Scroll/Panel"); }
    // Dereferences itemInstance unchecked; it is null once the shop has been left, so this must
    // not be called from another scene.
    GameObject& entryOf(const Item& item) { return *item.itemInstance; }
    GameObject& part(const Item& item, const char* name) { return *entryOf(item).child(name); }
    std::string buttonLabel(const Item& item) { return part(item, "Button").child("Text")->getComponent<Text>()->text; }
    // Calls the button itself, with no hit test and no frame in between. A button that is not
    // interactable ignores the call.
    void click(const Item& item) { part(item, "Button").getComponent<Button>()->click(); }
    // Returns a reference into the inventory's own list, so later changes of state show through it
    // and its address can be compared with equipedBall. An unknown name throws.
    BallItem& ball(const std::string& name) {
        for (BallItem& b : inventory().ballItems)
            if (b.powerScriptName == name) return b;
        throw std::runtime_error("no ball " + name);
    }
};

}  // namespace

TEST_F(Shop, showsOneEntryPerItemBallsFirstAndLinesWithoutNameOrDescription) {
    const auto& balls = inventory().ballItems;
    const auto& lines = inventory().lineItems;
    // The sizes must match before the loops index the panel's children. Lines follow the balls, so
    // line i is child balls.size() + i.
    ASSERT_EQ(panel().children().size(), balls.size() + lines.size());
    for (std::size_t i = 0; i < balls.size(); ++i) EXPECT_EQ(panel().children()[i], balls[i].itemInstance);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(panel().children()[balls.size() + i], lines[i].itemInstance);
        EXPECT_FALSE(part(lines[i], "Name").activeSelf());
        EXPECT_FALSE(part(lines[i], "Description").activeSelf());
    }
    EXPECT_EQ(part(balls[1], "Name").getComponent<Text>()->text, balls[1].ballName);
}

TEST_F(Shop, buyingAtExactlyThePriceLeavesNothingAndOnlyASecondClickEquips) {
    BallItem& zei = ball("Zei");
    // Kept now because equipping overwrites equipedBall, and the ball that was replaced must be
    // checked afterwards.
    BallItem* before = inventory().equipedBall;
    gameData().gold = zei.price - 1;
    click(zei);
    EXPECT_EQ(zei.state, ItemState::Buyable) << "one gold short";
    EXPECT_EQ(gameData().gold, zei.price - 1);
    gameData().gold = zei.price;
    click(zei);
    EXPECT_EQ(zei.state, ItemState::Selectable);
    EXPECT_EQ(gameData().gold, 0);
    EXPECT_EQ(inventory().equipedBall, before) << "buying never equips";
    // Labels are written when a state is set, so the language has to be chosen before the click
    // that turns the old ball back to "SELECT".
    gameData().language = 1;
    click(zei);
    EXPECT_EQ(zei.state, ItemState::Selected);
    EXPECT_EQ(inventory().equipedBall, &zei);
    EXPECT_EQ(before->state, ItemState::Selectable);
    EXPECT_EQ(buttonLabel(*before), "SELECT");
    EXPECT_EQ(gameData().gold, 0) << "equipping is free";
}

TEST_F(Shop, equippingABallLeavesTheLineAndTheEquippedButtonDoesNothing) {
    BallItem& kushage = ball("Kushage");
    LineItem* line = inventory().equipedLine;
    // Setting the state directly skips the purchase, so one click is enough to equip.
    kushage.SetState(ItemState::Selectable);
    click(kushage);
    EXPECT_EQ(inventory().equipedBall, &kushage);
    EXPECT_EQ(inventory().equipedLine, line);
    EXPECT_FALSE(part(kushage, "Button").getComponent<Button>()->interactable);
    // With this much gold, a click that got through could not fail for lack of money, so unchanged
    // gold means that nothing was bought.
    gameData().gold = 100000;
    click(kushage);  // not interactable: no click at all
    EXPECT_EQ(kushage.state, ItemState::Selected);
    EXPECT_EQ(gameData().gold, 100000);
}

TEST_F(Shop, theEquippedBallsEntryInEachLanguage) {
    struct Case {
        int language;
        const char* label;
        bool english;
    } cases[] = {{1, "EQUIPED", true}, {0, "EQUIPE", false}};
    for (auto [language, label, english] : cases) {
        BallItem& equipped = *inventory().equipedBall;
        gameData().language = language;
        // On the second pass the ball is already Selected, so SetState must redraw the entry even
        // when the state stays the same; otherwise the label would remain "EQUIPED".
        equipped.SetState(ItemState::Selected);
        EXPECT_EQ(buttonLabel(equipped), label);
        EXPECT_TRUE(part(equipped, "Description").activeSelf());
        EXPECT_EQ(part(equipped, "Description").getComponent<Text>()->text,
                  english ? equipped.descriptionEn : equipped.descriptionFr);
        EXPECT_FALSE(part(equipped, "Image").activeSelf());
        EXPECT_TRUE(part(equipped, "Name").getComponent<ShineEffect>()->on);
    }
    // Neither language: the entry stays as it was, the state changes.
    BallItem& zei = ball("Zei");
    gameData().language = 0;
    zei.SetState(ItemState::Selectable);
    // A known label has to be in place first, or finding it unchanged after language 2 would prove
    // nothing.
    ASSERT_EQ(buttonLabel(zei), "SELECTIONNER");
    gameData().language = 2;
    zei.SetState(ItemState::Buyable);
    EXPECT_EQ(buttonLabel(zei), "SELECTIONNER");
    EXPECT_EQ(zei.state, ItemState::Buyable);
}

TEST_F(Shop, leavingTheShopForgetsTheEntriesAndKeepsTheInventory) {
    Inventory* kept = &inventory();
    BallItem& zei = ball("Zei");
    zei.SetState(ItemState::Selectable);
    click(zei);
    component<Button>("Header/Back").click();
    frames(2);
    EXPECT_EQ(engine().activeSceneName(), "Menu");
    EXPECT_EQ(&inventory(), kept);
    EXPECT_EQ(engine().countWithTag("Inventory"), 1);
    EXPECT_EQ(inventory().equipedBall, &zei);
    // The inventory lives on without the shop's objects, so its pointers to them must be cleared
    // rather than left dangling.
    EXPECT_EQ(zei.itemInstance, nullptr);
    EXPECT_EQ(inventory().inventoryPanel, nullptr);
    zei.SetState(ItemState::Selected);  // no entry to draw: only the state
    EXPECT_EQ(zei.state, ItemState::Selected);
    engine().loadScene("SampleScene");
    frames(2);
    EXPECT_EQ(&inventory(), kept) << "the run's own copy gave way";
    EXPECT_EQ(inventory().equipedBall, &zei);
}

TEST_F(Shop, aDragOverTheListScrollsItAndClicksNothing) {
    // A short landscape phone: the list is taller than its window.
    engine().screen = {1280, 720};
    frames(2);
    auto& scroll = component<ScrollRect>("Canvas/Scroll");
    // If the whole list fitted its window, nothing could scroll and the drag would test nothing.
    ASSERT_GT(scroll.maxScroll(), 0);
    BallItem& zei = ball("Zei");
    // Enough gold for Zei, so a drag mistaken for a click would show as a purchase.
    gameData().gold = 100000;
    const Rect r = part(zei, "Button").getComponent<UiRect>()->rect();
    const float s = component<Canvas>("Canvas").scale();
    // The rectangle is in canvas units and the input in screen pixels; the canvas scale converts
    // one to the other.
    const Vec2 start = r.center() * s;
    engine().input.press(0, start);
    frames(1);
    for (int i = 1; i <= 10; ++i) {
        engine().input.move(0, start + Vec2{0, 20.0f * i});
        frames(1);
    }
    engine().input.release(0, start + Vec2{0, 200});
    frames(1);
    // The finger travels 200 pixels, which is 200 / s in canvas units; the list must have moved by
    // more than half of that.
    EXPECT_GT(scroll.scroll(), 100 / s) << "the list followed the finger up";
    EXPECT_EQ(zei.state, ItemState::Buyable) << "a drag is not a click";
    EXPECT_EQ(gameData().gold, 100000);
    scroll.setScroll(1e6f);
    EXPECT_FLOAT_EQ(scroll.scroll(), scroll.maxScroll()) << "never past the end";
}

// Held either way, the shop's header and cards stand on the screen's width and apart; on a portrait
// screen the cards are larger (two a row), their words readable and their buttons thumb-sized; a tap
// where a price is drawn buys; turning back gives the landscape grid again.
TEST_F(Shop, theShopFitsEveryShapeAndTakesTapsWhereDrawn) {
    struct Screen {
        int width, height;
    } screens[] = {{1280, 720}, {2340, 1080}, {720, 1280}, {390, 844}, {1080, 2340}, {768, 1024}};
    const char* const header[] = {"Header/Back", "Header/Title", "Header/Coin", "Header/Gold"};
    for (const Screen& s : screens) {
        engine().screen.width = s.width;
        engine().screen.height = s.height;
        engine().loadScene("Shop");
        frames(3);
        const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height);
        const bool portrait = s.height > s.width;
        const float narrow = static_cast<float>(std::min(s.width, s.height));
        // Sizes scale with the screen's short side. At 1080x2340 a fingertip is 44 x 1080 / 390,
        // about 122 pixels, and readable text is 36 pixels; at 1280x720 a fingertip is 44 pixels.
        const float fingertip = 44.0f * narrow / (portrait ? 390.0f : 720.0f), readable = 13.0f * narrow / 390.0f;
        const float bar = onScreen("Header/Bar").min.y;
        for (size_t i = 0; i < std::size(header); ++i) {
            const Rect r = onScreen(header[i]);
            EXPECT_TRUE(r.min.x >= 0 && r.max.x <= static_cast<float>(s.width) && r.min.y >= bar && r.max.y <= static_cast<float>(s.height))
                << header[i] << " in the header bar, " << where;
            for (size_t j = i + 1; j < std::size(header); ++j) EXPECT_FALSE(overlap(r, onScreen(header[j]))) << header[i] << " and " << header[j] << ", " << where;
        }
        EXPECT_GE(onScreen("Header/Back").size().y, fingertip) << where;
        int inRow = 0;
        const float firstTop = onScreen(*panel().children().front()).max.y;
        EXPECT_LE(firstTop, bar + 0.5f) << "the first row starts under the header bar, " << where;
        for (GameObject* card : panel().children()) {
            const Rect r = onScreen(*card);
            EXPECT_TRUE(r.min.x >= 0 && r.max.x <= static_cast<float>(s.width)) << card->path() << ", " << where;
            // Cards whose tops lie within a pixel of the first card's top count as its row.
            if (std::abs(r.max.y - firstTop) < 1) ++inRow;
            EXPECT_GE(onScreen(*card->child("Button")).size().y, fingertip) << card->path() << ", " << where;
            if (!portrait) continue;
            for (const GameObject* word : {card->child("Name"), card->child("Description"), card->child("Button")->child("Text")}) {
                // The ratio of the box's height on screen to its own height gives the total scale,
                // whatever mix of canvas and card scaling made it. A font of 30 in a box of 50
                // drawn 75 pixels high comes out at 45.
                const float drawn = word->getComponent<Text>()->fontSize * onScreen(*word).size().y / word->getComponent<UiRect>()->size.y;
                EXPECT_GE(drawn, readable) << word->path() << " is drawn " << drawn << " px high, " << where;
            }
        }
        if (portrait) EXPECT_EQ(inRow, 2) << "cards in the first row, " << where;
        // A tap on Zei's price, with the gold for it, buys it.
        BallItem& zei = ball("Zei");
        // The purchase made on the previous screen size is still in the inventory, so Zei has to
        // be put back on sale.
        zei.SetState(ItemState::Buyable);
        gameData().gold = zei.price;
        const Vec2 price = onScreen(*entryOf(zei).child("Button")).center();
        engine().input.press(0, price);
        frames(1);
        engine().input.release(0, price);
        frames(1);
        EXPECT_EQ(zei.state, ItemState::Selectable) << "bought by a tap where its price is drawn, " << where;
        EXPECT_EQ(gameData().gold, 0) << where;
    }
    // Turned back to landscape: the designer's grid and cards again.
    engine().screen.width = 1280;
    engine().screen.height = 720;
    // The scene is not loaded again here: the running layout itself must notice the turn and undo
    // its portrait sizes.
    frames(2);
    EXPECT_EQ(panel().getComponent<GridLayout>()->cellSize, (Vec2{400, 460}));
    for (GameObject* card : panel().children()) EXPECT_EQ(card->transform().localScale, (Vec3{1, 1, 1})) << card->path();
}
