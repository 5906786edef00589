// The menu's layout on phones held either way: its items stand apart and on the screen, the
// column keeps together and the buttons stay large enough for a thumb on a tall screen, and
// turning the screen moves them to the other layout and back.

#include "../run/RunFixture.h"
#include "menus/ChangeLanguage.h"
#include "menus/ChosenLook.h"
#include "menus/PortraitPlace.h"
#include "menus/TabLook.h"
#include "meta/WorldRecordPanel.h"
#include "platform/Audio.h"
#include "platform/Layout.h"
#include "platform/Ui.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Listed from top to bottom: the gap check compares each entry with the one before it, so the
// order here is part of the test.
const char* const kColumn[] = {"Canvas/Title", "Canvas/Tagline", "Canvas/Play", "Canvas/BallLabel", "Canvas/BallName",
                               "Canvas/Message"};
// These are the buttons held to the size of a thumb; unlike the column, their order carries no
// meaning.
const char* const kButtons[] = {"Canvas/Shop", "Canvas/RecordsButton", "Canvas/AchievementsButton",
                                "Canvas/SettingsButton"};
const char* const kTopBar[] = {"Canvas/PlayerName", "Canvas/Coin", "Canvas/Gold"};

// A full leaderboard of long names.
const char* const kTenScores = R"({"data": [
    {"name": "Zoé la Magnifique", "score": 1234567, "ball_name": "LightStorm"}, {"name": "Bartholomew", "score": 99999, "ball_name": "JahwisJoy"},
    {"name": "ann", "score": 9000, "ball_name": "Zei"}, {"name": "WWWWWWWWWWWWWWWW", "score": 8000, "ball_name": "Kushage"},
    {"name": "bob", "score": 7000, "ball_name": "MobyDick"}, {"name": "Élodie", "score": 6000, "ball_name": "Babushka"},
    {"name": "kim", "score": 5000, "ball_name": "Bambata"}, {"name": "lou", "score": 4000, "ball_name": "Romulan"},
    {"name": "max", "score": 3000, "ball_name": "Zei"}, {"name": "ned", "score": 2000, "ball_name": "Zei"}]})";

// Loads the menu at a chosen screen size and measures it in screen pixels, with y growing upwards.
// The tests share a few measures: boxes that must not overlap, boxes that must lie inside another,
// and the height at which words are drawn compared with the narrow side of the screen.
class MenuLayout : public RunFixture {
protected:
    // Each shown leaderboard row lies in its box, and its words are drawn at least `readable` px high.
    void scoreRowsFit(const std::string& rows, float readable, const std::string& where) {
        const Rect box = onScreen(rows);
        int shown = 0;
        for (GameObject* row : object(rows).children()) {
            // Replaced rows can still be among the children after they are destroyed, and they
            // must not count as shown.
            if (row->destroyed() || !row->activeInHierarchy()) continue;
            ++shown;
            const Rect r = onScreen(*row);
            // Half a pixel of slack keeps rounding in the scaling from failing a row that fills
            // its box exactly.
            EXPECT_TRUE(r.min.x >= box.min.x - 0.5f && r.max.x <= box.max.x + 0.5f && r.min.y >= box.min.y - 0.5f &&
                        r.max.y <= box.max.y + 0.5f)
                << row->path() << " " << shown << " in its box, " << where;
            for (const char* part : {"Rank", "Name", "BallName", "Score"}) {
                const GameObject& word = *row->child(part);
                // The ratio of the height on the screen to the height in the layout is the scale
                // the words are drawn at. A font of 20 in a box 40 high that covers 60 px is drawn
                // 30 px high.
                const float drawn = word.getComponent<Text>()->fontSize * onScreen(word).size().y / word.getComponent<UiRect>()->size.y;
                EXPECT_GE(drawn, readable) << word.path() << " " << shown << " is drawn " << drawn << " px high, " << where;
            }
        }
        // Without a minimum, an empty board would pass the loop above unchecked. Eight of the ten
        // scores are enough, so the last two may be left out on a tight card.
        EXPECT_GE(shown, 8) << rows << ", " << where;
    }

    void openMenuOn(int width, int height) {
        // The size is set before the scene loads, so the menu is laid out for this shape from its
        // beginning. turnTo changes it under a menu that is already open.
        engine().screen.width = width;
        engine().screen.height = height;
        engine().loadScene("Menu");
        frames(2);
    }
    void turnTo(int width, int height) {
        engine().screen.width = width;
        engine().screen.height = height;
        frames(1);
    }
    // The order is the same at each call, which lets the turning test match places by index.
    std::vector<std::string> items() const {
        std::vector<std::string> all(std::begin(kColumn), std::end(kColumn));
        all.insert(all.end(), std::begin(kButtons), std::end(kButtons));
        all.insert(all.end(), std::begin(kTopBar), std::end(kTopBar));
        return all;
    }
    struct Place {
        Vec2 anchor, pivot, offset;
        Vec3 scale;
        // The comparison is exact, with no tolerance, so a menu turned there and back must return
        // to the very same numbers.
        bool operator==(const Place&) const = default;
    };
    Place placeOf(const std::string& path) {
        // These are the layout's own values and not screen boxes, so a change of screen scale
        // alone does not make two places differ.
        const UiRect& r = component<UiRect>(path);
        return {r.anchor, r.pivot, r.offset, r.transform().localScale};
    }
};

TEST_F(MenuLayout, itemsStandApartOnTheScreenAndTheColumnKeepsTogetherInEveryShape) {
    struct Screen {
        int width, height;
    } screens[] = {{1280, 720}, {2340, 1080}, {1024, 768}, {720, 1280}, {1080, 2340}, {768, 1024}, {600, 1300}};
    engine().prefs->setString("gameData", R"({"countAch": 10})");  // enough achievements for the trophy
    for (const Screen& s : screens) {
        openMenuOn(s.width, s.height);
        const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height);
        // Overlaps are checked among all of these, across the column, the buttons and the top bar,
        // and not just inside one group.
        const std::vector<std::string> all = items();
        // The trophy is a badge on the awards button's corner, clear of everything else.
        const Rect trophy = onScreen("Canvas/Trophy");
        EXPECT_TRUE(overlap(trophy, onScreen("Canvas/AchievementsButton"))) << where;
        for (const std::string& item : all)
            if (item != "Canvas/AchievementsButton") EXPECT_FALSE(overlap(trophy, onScreen(item))) << "the trophy and " << item << ", " << where;
        for (size_t i = 0; i < all.size(); ++i) {
            const Rect r = onScreen(all[i]);
            EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= static_cast<float>(s.width) &&
                        r.max.y <= static_cast<float>(s.height))
                << all[i] << " leaves the screen, " << where;
            // Starting after i tests each pair once and keeps an item from being compared with
            // itself.
            for (size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(overlap(r, onScreen(all[j]))) << all[i] << " and " << all[j] << ", " << where;
        }
        // Down the column each item follows the one above it by less than the play button's height.
        const float play = onScreen("Canvas/Play").size().y;
        for (size_t i = 1; i < std::size(kColumn); ++i) {
            // The upper item's bottom edge minus the lower item's top edge: a negative gap means
            // that they overlap or stand in the wrong order.
            const float gap = onScreen(kColumn[i - 1]).min.y - onScreen(kColumn[i]).max.y;
            EXPECT_GE(gap, 0) << kColumn[i] << " under " << kColumn[i - 1] << ", " << where;
            EXPECT_LT(gap, play) << kColumn[i] << " drifts from " << kColumn[i - 1] << ", " << where;
        }
        // A thumb's target: a tenth of the screen's narrow side at least.
        const float narrow = static_cast<float>(std::min(s.width, s.height));
        // Words read on a phone: 13 px on one 390 px wide, in proportion on others.
        if (s.height > s.width)
            for (const std::string& item : all) {
                // An item is either a text itself or carries one in a child named Label; one with
                // neither, such as a bare picture, has no words to measure.
                const GameObject* words = object(item).getComponent<Text>() ? &object(item) : object(item).child("Label");
                if (!words) continue;
                const float drawn = words->getComponent<Text>()->fontSize * onScreen(*words).size().y / words->getComponent<UiRect>()->size.y;
                EXPECT_GE(drawn, 13.0f * narrow / 390.0f) << words->path() << " is drawn " << drawn << " px high, " << where;
            }
        for (const char* button : kButtons)
            EXPECT_GE(onScreen(button).size().y, 0.1f * narrow) << button << ", " << where;
    }
}

TEST_F(MenuLayout, turningTheScreenMovesEveryItemToTheOtherLayoutAndBack) {
    openMenuOn(1280, 720);
    // Both lists come from menus opened fresh in their shape, so the turned menu is held against
    // what a player sees who opens it that way.
    std::vector<Place> landscape;
    for (const std::string& item : items()) {
        landscape.push_back(placeOf(item));
        EXPECT_FALSE(component<PortraitPlace>(item).inPortrait()) << item;
    }
    openMenuOn(720, 1280);
    std::vector<Place> portrait;
    for (const std::string& item : items()) portrait.push_back(placeOf(item));

    // From here one and the same menu is turned twice without a reload, so the places must come
    // from the turn and not from loading the scene.
    openMenuOn(1280, 720);
    turnTo(720, 1280);
    for (size_t i = 0; i < items().size(); ++i) EXPECT_EQ(placeOf(items()[i]), portrait[i]) << items()[i] << ": turned to portrait";
    turnTo(1280, 720);
    for (size_t i = 0; i < items().size(); ++i) EXPECT_EQ(placeOf(items()[i]), landscape[i]) << items()[i] << ": and back";
    // If the two layouts were the same, the comparisons above would pass without anything having
    // moved.
    EXPECT_NE(portrait, landscape);
}

TEST_F(MenuLayout, aButtonInItsPortraitPlaceTakesTheTapWhereItIsDrawn) {
    openMenuOn(720, 1280);
    // Press and release each get a frame of their own, so the interface sees the finger go down
    // and come up as two events.
    auto tap = [&](Vec2 at) {
        engine().input.press(0, at);
        frames(1);
        engine().input.release(0, at);
        frames(1);
    };
    tap({360, 640});  // the start overlay goes at the first touch
    // The first touch must do no more than clear the overlay; records opened by it would make the
    // last check meaningless.
    ASSERT_FALSE(object("Panels/Records").activeSelf());
    // The point is taken from the box as laid out now, so the tap goes wherever the portrait place
    // has put the button.
    tap(onScreen("Canvas/RecordsButton").center());
    EXPECT_TRUE(object("Panels/Records").activeSelf()) << "the records open";
}

// The records, achievements and settings cards: on a portrait screen they take its width, their
// texts are read without squinting and their buttons take a thumb; either way up their parts stand
// apart inside the card, and taps land on what is drawn.
TEST_F(MenuLayout, theMenusCardsFitEveryShapeAndTakeTapsWhereDrawn) {
    struct Screen {
        int width, height;
    } screens[] = {{1280, 720}, {720, 1280}, {390, 844}, {1080, 2340}, {768, 1024}};
    const std::string rows[] = {"LightStorm", "Zei", "Bambata", "Babushka", "MobyDick", "Romulan", "JahwisJoy", "Kushage"};
    // The closing slash matters: the paths are joined straight onto these, they serve as prefixes
    // to pick a card's own entries, and cardFits cuts the slash off to find the card itself.
    const std::string records = "Panels/Records/Card/", settings = "Panels/Settings/Card/", awards = "Panels/Achievements/Card/";
    std::vector<std::string> recordsParts = {"Title", "Close", "TabBalls", "TabWorld"};
    for (const std::string& r : rows) recordsParts.push_back("Balls/Row" + r);
    // The title, the close button and the tabs stay on the card under both tabs, so they are
    // measured again beside the world rows.
    std::vector<std::string> worldParts = {"Title", "Close", "TabBalls", "TabWorld", "World/Rows"};
    for (const std::string& r : rows) worldParts.push_back("World/Balls/" + r);
    const std::vector<std::string> settingsParts = {"Title", "Close", "LanguageLabel", "Languages", "NameLabel", "NameInput",
                                                    "VolumeLabel", "VolumeSlider", "Web"};
    const std::vector<std::string> awardsParts = {"Title", "Close", "Empty", "MoreBelow"};
    // The buttons of all the cards share one list, and so do the texts; cardFits picks out those
    // of the card in hand that are showing.
    std::vector<std::string> buttons = {records + "Close", records + "TabBalls", records + "TabWorld", settings + "Close",
                                        settings + "Languages/French", settings + "Languages/English", settings + "NameInput",
                                        settings + "Web", settings + "VolumeSlider", awards + "Close"};
    for (const std::string& r : rows) buttons.push_back(records + "World/Balls/" + r);
    std::vector<std::string> texts = {records + "Title", settings + "Title", settings + "LanguageLabel",
                                      settings + "NameLabel", settings + "VolumeLabel", settings + "Web/Label",
                                      settings + "Languages/French/Label", awards + "Title", awards + "Empty"};
    for (const std::string& r : rows) {
        texts.push_back(records + "Balls/Row" + r + "/Ball");
        texts.push_back(records + "Balls/Row" + r + "/Record");
        texts.push_back(records + "World/Balls/" + r + "/Label");
    }

    for (const Screen& s : screens) {
        openMenuOn(s.width, s.height);
        const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height);
        const bool portrait = s.height > s.width;
        const float narrow = static_cast<float>(std::min(s.width, s.height));
        // 44 px on a phone 390 px wide, in proportion on others; held sideways, 44 px at 720 high.
        const float fingertip = 44.0f * narrow / (portrait ? 390.0f : 720.0f);
        const float readable = 13.0f * narrow / 390.0f;
        auto tap = [&](Vec2 at) {
            engine().input.press(0, at);
            frames(1);
            engine().input.release(0, at);
            frames(1);
        };
        // Looks at the card as it is at the moment of the call, so it has to run while the card is
        // open and on the tab whose parts are passed in.
        auto cardFits = [&](const std::string& card, const std::vector<std::string>& parts) {
            const Rect box = onScreen(card.substr(0, card.size() - 1));
            EXPECT_TRUE(box.min.x >= 0 && box.min.y >= 0 && box.max.x <= static_cast<float>(s.width) &&
                        box.max.y <= static_cast<float>(s.height))
                << card << " on the screen, " << where;
            // On a screen 720 wide the card must be more than 612 px wide.
            if (portrait) EXPECT_GT(box.size().x, 0.85f * static_cast<float>(s.width)) << card << ", " << where;
            for (const std::string& b : buttons)  // what is shown of the card now
                if (b.rfind(card, 0) == 0 && object(b).activeInHierarchy())
                    EXPECT_GE(onScreen(b).size().y, fingertip) << b << ", " << where;
            if (portrait) {
                for (const std::string& t : texts) {
                    // A search limited to position 0 asks whether the path begins with the card's.
                    // Texts under the closed tab are inactive and wait for the call made when
                    // their tab is open.
                    if (t.rfind(card, 0) != 0 || !object(t).activeInHierarchy()) continue;
                    const float drawn = component<Text>(t).fontSize * onScreen(t).size().y / component<UiRect>(t).size.y;
                    EXPECT_GE(drawn, readable) << t << " is drawn " << drawn << " px high, " << where;
                }
            }
            for (size_t i = 0; i < parts.size(); ++i) {
                const Rect r = onScreen(card + parts[i]);
                // The edges of the card are exact limits here, with no slack for rounding.
                EXPECT_TRUE(r.min.x >= box.min.x && r.min.y >= box.min.y && r.max.x <= box.max.x && r.max.y <= box.max.y)
                    << parts[i] << " lies in " << card << ", " << where;
                for (size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(overlap(r, onScreen(card + parts[j]))) << parts[i] << " and " << parts[j] << ", " << where;
            }
        };
        tap({static_cast<float>(s.width) / 2, static_cast<float>(s.height) / 2});  // the start overlay goes

        tap(onScreen("Canvas/RecordsButton").center());
        ASSERT_TRUE(object("Panels/Records").activeSelf()) << where;
        // The records open on the balls tab, so its rows are measured first; the world rows follow
        // once that tab has been tapped open.
        cardFits(records, recordsParts);
        tap(onScreen(records + "TabWorld").center());
        ASSERT_TRUE(object(records + "World").activeSelf()) << "the world tab took the tap, " << where;
        // Both tabs are checked after a tap, since lighting the new one without dimming the old
        // would leave two looking chosen.
        EXPECT_EQ(component<Image>(records + "TabWorld").color, component<TabLook>(records + "TabWorld").chosenColor) << "lit, " << where;
        EXPECT_EQ(component<Image>(records + "TabBalls").color, component<TabLook>(records + "TabBalls").otherColor) << where;
        EXPECT_TRUE(component<Text>(records + "World/NoScores").enabled()) << "no rows yet: the note says so, " << where;
        // The reply is handed straight to the panel's callback, so the rows come without a request
        // to any server.
        component<WorldRecordPanel>(records + "World").PopulateScorePanelCallback(kTenScores);
        frames(1);
        EXPECT_FALSE(component<Text>(records + "World/NoScores").enabled()) << "the rows came: the note goes, " << where;
        cardFits(records, worldParts);
        // On a landscape screen the limit of 0 switches off the check on letter height, while the
        // rows must still fit their box and number eight or more.
        scoreRowsFit(records + "World/Rows", portrait ? readable : 0, where);
        tap(onScreen(records + "TabBalls").center());
        EXPECT_TRUE(object(records + "Balls").activeSelf()) << "the balls tab took the tap, " << where;
        EXPECT_EQ(component<Image>(records + "TabBalls").color, component<TabLook>(records + "TabBalls").chosenColor) << "lit, " << where;
        EXPECT_EQ(component<Image>(records + "TabWorld").color, component<TabLook>(records + "TabWorld").otherColor) << where;
        tap(onScreen(records + "Close").center());
        EXPECT_FALSE(object("Panels/Records").activeSelf()) << "closed, " << where;

        tap(onScreen("Canvas/AchievementsButton").center());
        ASSERT_TRUE(object("Panels/Achievements").activeSelf()) << where;
        cardFits(awards, awardsParts);
        // The mark's box is still measured with the card's parts above, though its picture is off:
        // it needs its own space for when a list is longer.
        EXPECT_FALSE(component<Image>(awards + "MoreBelow").enabled()) << "an empty list has nothing below, " << where;
        tap(onScreen(awards + "Close").center());
        EXPECT_FALSE(object("Panels/Achievements").activeSelf()) << where;

        tap(onScreen("Canvas/SettingsButton").center());
        ASSERT_TRUE(object("Panels/Settings").activeSelf()) << where;
        cardFits(settings, settingsParts);
        const auto& language = component<ChangeLanguage>(settings + "Languages");
        // Whichever language was chosen at the opening, one of these two taps has to change it, so
        // a button that ignores taps cannot pass.
        for (const char* pick : {"English", "French"}) {
            tap(onScreen(settings + "Languages/" + pick).center());
            EXPECT_EQ(component<Image>(settings + "Languages/" + pick).color, language.chosenColor) << pick << " took the tap, " << where;
        }
        // The volume: a finger on the slider's band, even near its edge, drags the knob, and the
        // lit part of the track, which lies inside the band, ends under the knob.
        const Rect band = onScreen(settings + "VolumeSlider"), track = onScreen(settings + "VolumeTrack");
        EXPECT_TRUE(track.min.x >= band.min.x - 0.5f && track.max.x <= band.max.x + 0.5f && track.min.y > band.min.y &&
                    track.max.y < band.max.y)
            << "the track inside the slider's band, " << where;
        // A tenth of the band's height below its top edge, to show that the outer part of the band
        // takes the finger too.
        const float edge = band.max.y - 0.1f * band.size().y;
        // The finger lands at 0.8 and slides to 0.3. Ending on 0.3 shows that the drag was
        // followed, where a slider that heeded just the press would stay at 0.8.
        engine().input.press(0, {band.min.x + 0.8f * band.size().x, edge});
        frames(1);
        engine().input.move(0, {band.min.x + 0.3f * band.size().x, edge});
        frames(1);
        engine().input.releaseAt(0);
        frames(1);
        // The volume is read after the finger has lifted, so the release must leave the dragged
        // value in place.
        EXPECT_NEAR(engine().audio->masterVolume(), 0.3f, 0.01f) << where;
        EXPECT_NEAR(component<Image>(settings + "VolumeTrack/Fill").fillAmount(), 0.3f, 0.01f) << "the lit track, " << where;
        tap(onScreen(settings + "Close").center());
        EXPECT_FALSE(object("Panels/Settings").activeSelf()) << where;
    }
}

// The achievement list of a player who has won them all: every row takes the list's width, its
// parts stand apart inside it, and on a portrait screen its texts read on a phone; turning the
// screen lays the rows out again.
// The box an element covers on the screen as drawn, turns and all.
Rect drawnBox(const GameObject& element) {
    const UiRect& r = *element.getComponent<UiRect>();
    // The box is in the canvas's own units and without its turn; the turn is applied corner by
    // corner and the scale to pixels comes last.
    const Rect c = r.rect();
    const UiTurn turn = r.drawnTurn();
    // The box starts as a single turned corner and grows to take in the other three, because after
    // a turn any corner may be the outermost. A box 100 by 20 given a quarter turn covers 20 by
    // 100.
    Rect box{turn.apply(c.min), turn.apply(c.min)};
    for (Vec2 corner : {c.max, Vec2{c.min.x, c.max.y}, Vec2{c.max.x, c.min.y}}) {
        const Vec2 p = turn.apply(corner);
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
    }
    const float s = r.canvas()->scale();
    return {box.min * s, box.max * s};
}

// The world records' ball buttons: the chosen one is lit and the others rest, and none of them,
// chosen or not, turns or grows over its neighbour at any moment of its glow, either way up.
TEST_F(MenuLayout, theChosenBallButtonIsLitInItsOwnPlace) {
    const std::string balls = "Panels/Records/Card/World/Balls/";
    const std::string names[] = {"LightStorm", "Zei", "Bambata", "Babushka", "MobyDick", "Romulan", "JahwisJoy", "Kushage"};
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        openMenuOn(width, height);
        const std::string where = std::to_string(width) + "x" + std::to_string(height);
        // The same two-frame tap as in the other tests, so a button is pressed and let go in
        // separate frames.
        auto tap = [&](Vec2 at) {
            engine().input.press(0, at);
            frames(1);
            engine().input.release(0, at);
            frames(1);
        };
        tap({static_cast<float>(width) / 2, static_cast<float>(height) / 2});  // the start overlay goes
        tap(onScreen("Canvas/RecordsButton").center());
        tap(onScreen("Panels/Records/Card/TabWorld").center());
        ASSERT_TRUE(object("Panels/Records/Card/World").activeSelf()) << where;
        // The choice moves along the row without a reset, so the button lit in one round must be
        // back at rest within the first eight frames of the next.
        for (const std::string& chosen : names) {
            tap(onScreen(balls + chosen).center());
            // Ten looks, eight frames apart, cover 80 frames, so a button that swells or turns for
            // just part of its glow is still caught.
            for (int frame = 0; frame < 80; frame += 8) {  // through a whole glow
                frames(8);
                const std::string at = chosen + " chosen, " + where + ", frame " + std::to_string(frame);
                for (size_t i = 0; i < std::size(names); ++i) {
                    const GameObject& button = object(balls + names[i]);
                    // The angle is compared exactly: even a slight tilt counts as a turn.
                    EXPECT_EQ(button.transform().localRotation, 0.0f) << names[i] << ", " << at;
                    const Rect r = drawnBox(button);
                    // The box as drawn is held against the plain one, so a button that grew or
                    // tilted shows up as a difference in width.
                    EXPECT_NEAR(r.size().x, onScreen(button).size().x, 0.5f) << names[i] << " keeps its size, " << at;
                    for (size_t j = i + 1; j < std::size(names); ++j)
                        EXPECT_FALSE(overlap(r, drawnBox(object(balls + names[j])))) << names[i] << " and " << names[j] << ", " << at;
                    // The lit button must stay more than 0.3 more opaque than the resting look
                    // even at the faintest point sampled, while the others must match the resting
                    // colour exactly.
                    const Color look = button.getComponent<Image>()->color;
                    const Color rest = button.getComponent<ChosenLook>()->otherColor;
                    if (names[i] == chosen)
                        EXPECT_GT(look.a, rest.a + 0.3f) << chosen << " is lit, " << at;
                    else
                        EXPECT_EQ(look, rest) << names[i] << " rests, " << at;
                }
            }
        }
    }
}

TEST_F(MenuLayout, theAchievementRowsReadOnAPhoneEitherWayUp) {
    std::string done, dates;
    // Sixteen won achievements with a date each; the comma goes before every entry but the first,
    // so the joined text is a valid JSON array.
    for (int i = 0; i < 16; ++i) {
        done += std::string(i ? "," : "") + "true";
        dates += std::string(i ? "," : "") + "\"24/12/2026\"";
    }
    // Both lists are saved before any menu is opened, because the scene loaded afterwards has to
    // find them.
    engine().prefs->setString("achievementsState", "{\"achievementState\":[" + done + "]}");
    engine().prefs->setString("achievementsDate", "{\"achievementDate\":[" + dates + "]}");
    const std::string list = "Panels/Achievements/Card/Scroll/List";
    const char* const parts[] = {"Star", "AchName", "Description", "Date", "GoldText"};
    // Walks the list from top to bottom at the present screen size and leaves it scrolled to the
    // top. The achievements panel must already be open.
    auto rowsFit = [&](int width, int height, const std::string& where) {
        const bool portrait = height > width;
        const float readable = 13.0f * static_cast<float>(std::min(width, height)) / 390.0f;
        const Rect inside = onScreen(list);
        auto& scroll = component<ScrollRect>("Panels/Achievements/Card/Scroll");
        // Addresses in a set count a row once even when it shows at several scroll positions, so
        // the total of 16 means that each row came into view.
        std::set<const GameObject*> seen;  // the rows shown as the list scrolls by
        const Image& moreBelow = component<Image>("Panels/Achievements/Card/MoreBelow");
        // The loop has no condition of its own, since the end position must be checked before
        // leaving. With a list that scrolls 400 it looks at 0, 150, 300 and 450, and at the last
        // the mark for more rows must be gone.
        for (float down = 0;; down += 150) {
            scroll.setScroll(down);
            // The rows and the mark follow the new scroll position in this frame, so nothing is
            // measured before it.
            frames(1);
            EXPECT_EQ(moreBelow.enabled(), down < scroll.maxScroll()) << "the mark of more rows below, scrolled " << down << ", " << where;
            int index = 0;
            for (GameObject* row : object(list).children()) {
                ++index;
                // A row that is inactive at this position is passed over here and has to turn up
                // at another one to reach the count.
                if (!row->activeInHierarchy()) continue;
                seen.insert(row);
                const std::string path = row->path() + " " + std::to_string(index);
                const Rect box = onScreen(*row);
                // Just the sides are checked, because a row may stick out above or below the
                // visible part while the list scrolls.
                EXPECT_TRUE(box.min.x >= inside.min.x && box.max.x <= inside.max.x) << path << " in the list, " << where;
                for (size_t i = 0; i < std::size(parts); ++i) {
                    const GameObject& part = *row->child(parts[i]);
                    const Rect r = onScreen(part);
                    EXPECT_TRUE(r.min.x >= box.min.x && r.min.y >= box.min.y && r.max.x <= box.max.x && r.max.y <= box.max.y)
                        << path << "/" << parts[i] << " lies in its row, " << where;
                    for (size_t j = i + 1; j < std::size(parts); ++j)
                        EXPECT_FALSE(overlap(r, onScreen(*row->child(parts[j]))))
                            << path << "/" << parts[i] << " and " << parts[j] << ", " << where;
                    // The star has no text, so it is held to the box checks but not to the letter
                    // height.
                    if (const Text* t = part.getComponent<Text>(); t && portrait) {
                        const float drawn = t->fontSize * r.size().y / part.getComponent<UiRect>()->size.y;
                        EXPECT_GE(drawn, readable) << path << "/" << parts[i] << " is drawn " << drawn << " px high, " << where;
                    }
                }
            }
            if (down >= scroll.maxScroll()) break;
        }
        // The next call, perhaps after a turn, also begins at the top.
        scroll.setScroll(0);
        EXPECT_EQ(seen.size(), 16u) << where;
    };
    struct Screen {
        int width, height;
    } screens[] = {{1280, 720}, {720, 1280}, {390, 844}, {1080, 2340}, {768, 1024}};
    for (const Screen& s : screens) {
        const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height);
        openMenuOn(s.width, s.height);
        // The click is sent to the button itself and not as a touch, so the start overlay does not
        // have to be tapped away first.
        component<Button>("Canvas/AchievementsButton").click();
        frames(2);
        rowsFit(s.width, s.height, where);
    }
    // The last menu of the loop, 768x1024 with its panel open, is turned in place, so the rows
    // must be laid out again without a reload.
    turnTo(1280, 720);
    // One more frame than turnTo gives, so that the rows inside the turned card have settled
    // before they are measured.
    frames(1);
    rowsFit(1280, 720, "turned from 768x1024 to 1280x720");
    // Turning on to a narrow phone checks the way back to portrait, and at a smaller size than the
    // list was first opened in.
    turnTo(390, 844);
    frames(1);
    rowsFit(390, 844, "turned back to 390x844");
}

}  // namespace
