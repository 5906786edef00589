// The menu and its settings: the program's first scene with every keeper, the language
// buttons and labels, the name input, the volume, the web link, the records and the
// achievement list, and the run counters outside the run.

#include "../run/RunFixture.h"
#include "menus/ChangeLanguage.h"
#include "menus/GotoWeb.h"
#include "meta/Achievements.h"
#include "meta/Inventory.h"
#include "meta/RecordsPanel.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/GameManager.h"
#include "run/PauseButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test starts with the menu open. Tests change the game data or the keepers directly, then
// let a frame pass or open the menu again, depending on whether the thing under test follows the
// value or takes it when the scene opens. Buttons are clicked through their component and not
// through the touch input, so a click works without a screen position.
class Menu : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        openMenu();
    }
    // Also called in the middle of tests, to see what a freshly built menu makes of values that
    // were changed in the old one.
    void openMenu() {
        engine().loadScene("Menu");
        frames(2);
    }
    GameData& gameData() { return component<GameManager>("tag:GameManager").gameData; }
    Achievements& achievements() { return component<Achievements>("tag:Achievements"); }
    std::string text(const std::string& path) { return component<Text>(path).text; }
    void click(const std::string& path) { component<Button>(path).click(); }
    static constexpr const char* kSettings = "Panels/Settings/Card/";
};

}  // namespace

// Language 0 is French, so the labels of a new player start in French. The count of one per tag
// matters because component("tag:...") expects to find a single keeper to work with.
TEST_F(Menu, opensWithEveryKeeperAndANewPlayerSeesFrenchAndJohnDoe) {
    for (const char* tag : {"GameManager", "AudioManager", "Inventory", "Achievements", "API"})
        EXPECT_EQ(engine().countWithTag(tag), 1) << tag;
    EXPECT_EQ(text("Canvas/Play/Label"), "JOUER");
    EXPECT_EQ(text("Canvas/PlayerName"), "John Doe");
    click("Canvas/SettingsButton");
    frames(1);
    EXPECT_EQ(text(std::string(kSettings) + "NameInput/Placeholder"), "John Doe");
    EXPECT_EQ(text("Canvas/BallName"), component<Inventory>("tag:Inventory").equipedBall->powerScriptName);
}

// A button acts only when the current language is the one it switches from: English from 0 and
// French from 1. A value of 5 belongs to neither, so both buttons leave it alone.
TEST_F(Menu, languageButtonsOnlyMoveFromTheOtherLanguage) {
    click("Canvas/SettingsButton");
    frames(1);
    auto& change = component<ChangeLanguage>(std::string(kSettings) + "Languages");
    struct Step {
        void (ChangeLanguage::*press)();
        int from, to;
    } steps[] = {
        {&ChangeLanguage::SwapAnglais, 0, 1}, {&ChangeLanguage::SwapAnglais, 1, 1},
        {&ChangeLanguage::SwapFrancais, 1, 0}, {&ChangeLanguage::SwapFrancais, 0, 0},
        {&ChangeLanguage::SwapAnglais, 5, 5}, {&ChangeLanguage::SwapFrancais, 5, 5},
    };
    const Image& french = component<Image>(std::string(kSettings) + "Languages/French");
    const Image& english = component<Image>(std::string(kSettings) + "Languages/English");
    for (auto [press, from, to] : steps) {
        // Set before each press, so a step does not depend on the result of the one before.
        gameData().language = from;
        (change.*press)();
        EXPECT_EQ(gameData().language, to) << from;
        // The colours are refreshed in the frame after the press. For language 5 neither image is
        // expected in the chosen colour.
        frames(1);
        EXPECT_EQ(french.color, to == 0 ? change.chosenColor : change.otherColor) << "the language in use is lit, " << to;
        EXPECT_EQ(english.color, to == 1 ? change.chosenColor : change.otherColor) << to;
    }
}

// The order of the rows matters, since an unknown value keeps the last text drawn. 3 follows 0 and
// so still reads "JOUER", while -1 follows 1 and still reads "PLAY".
TEST_F(Menu, labelsFollowTheLanguageNextFrameAndKeepTheirTextForAnyOtherValue) {
    struct Case {
        int language;
        const char* play;
    } cases[] = {{1, "PLAY"}, {0, "JOUER"}, {3, "JOUER"}, {1, "PLAY"}, {-1, "PLAY"}};
    for (auto [language, play] : cases) {
        gameData().language = language;
        frames(1);
        EXPECT_EQ(text("Canvas/Play/Label"), play) << language;
    }
}

// Enter stores the typed name and ends the editing, but leaves the text in the field. Three
// erasures, one for each letter of "Ada", are therefore needed to empty it before the empty text
// is submitted.
TEST_F(Menu, anEmptyNameIsNeverStored) {
    click("Canvas/SettingsButton");
    frames(1);
    auto& field = component<InputField>(std::string(kSettings) + "NameInput");
    field.focus();
    engine().input.type("Ada");
    engine().input.enter();
    frames(1);
    EXPECT_EQ(gameData().playerName, "Ada");
    EXPECT_FALSE(field.focused);
    field.focus();
    engine().input.erase();
    engine().input.erase();
    engine().input.erase();
    frames(1);
    EXPECT_EQ(field.text, "");
    field.submit();
    EXPECT_EQ(gameData().playerName, "Ada") << "clearing the input keeps the previous name";
    // The placeholder and the name on the menu pick up the stored name in a later frame, not in
    // the call that submits it.
    frames(1);
    EXPECT_EQ(text(std::string(kSettings) + "NameInput/Placeholder"), "Ada");
    EXPECT_EQ(text("Canvas/PlayerName"), "Ada");
}

// Leaving the field stores the name just as enter does. Five characters more than the limit are
// typed, so both the field and the stored name must end at exactly characterLimit characters.
TEST_F(Menu, aPressElsewhereEndsTheEditingAndTheTypedTextIsCutToItsLimit) {
    click("Canvas/SettingsButton");
    frames(1);
    auto& field = component<InputField>(std::string(kSettings) + "NameInput");
    field.focus();
    EXPECT_TRUE(engine().input.wantsText) << "the phone's keyboard comes up";
    engine().input.type(std::string(field.characterLimit + 5, 'e'));
    frames(1);
    EXPECT_EQ(field.text.size(), static_cast<std::size_t>(field.characterLimit));
    // The point lies outside the input field. The press and the release get a frame each, so that
    // both are seen.
    engine().input.press(0, {5, 5});
    frames(1);
    engine().input.releaseAt(0);
    frames(1);
    EXPECT_FALSE(field.focused);
    EXPECT_FALSE(engine().input.wantsText);
    EXPECT_EQ(gameData().playerName, std::string(field.characterLimit, 'e'));
}

// The volume lives in the engine's audio, not in the slider. The second menu has a new slider,
// which can show 0.25 only by reading it from there.
TEST_F(Menu, theVolumeSliderSetsTheWholeGamesVolume) {
    click("Canvas/SettingsButton");
    frames(1);
    component<Slider>(std::string(kSettings) + "VolumeSlider").setValue(0.25f);
    EXPECT_FLOAT_EQ(engine().audio->masterVolume(), 0.25f);
    openMenu();
    click("Canvas/SettingsButton");
    frames(2);
    EXPECT_FLOAT_EQ(component<Slider>(std::string(kSettings) + "VolumeSlider").value(), 0.25f)
        << "the slider shows the volume kept since";
}

TEST_F(Menu, theWebLinkOpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    // The hook takes the place of opening a browser and keeps the address for the checks below.
    engine().hooks.openUrl = [&](const std::string& a) { opened.push_back(a); };
    click("Canvas/SettingsButton");
    frames(1);
    click(std::string(kSettings) + "Web");
    // Stops the test here if nothing was opened, because the next line reads the first entry.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(GotoWeb::isWebAddress(opened[0]));
    struct Case {
        const char* address;
        bool web;
    } cases[] = {
        {"https://example.com/inkroll", true}, {"http://127.0.0.1:8080/", true}, {"https://", false},
        {"file:///etc/passwd", false},         {"javascript:alert(1)", false},  {"https://a b", false},
        {"https://a\n", false},                {"", false},                     {"ftp://x", false},
    };
    // Both http and https are accepted, with or without a port or a path. A scheme with no host
    // after it is refused, as are other schemes, an empty text, and an address with a space or a
    // line break in it.
    for (auto [address, web] : cases) EXPECT_EQ(GotoWeb::isWebAddress(address), web) << address;
}

// The Kushage row takes its value from highscoreTeleportationPower: the rows are named after balls
// and the records after powers, so the pairing can't be read from the names.
TEST_F(Menu, recordsShowEachBallsBestAndTabsSwitchByName) {
    gameData().highscoreTeleportationPower = 4321;
    click("Canvas/RecordsButton");
    frames(1);
    EXPECT_TRUE(object("Panels/Records").activeSelf());
    EXPECT_FALSE(object("Panels/Settings").activeSelf());
    EXPECT_EQ(text("Panels/Records/Card/Balls/RowKushage/Record"), "4321m");
    EXPECT_EQ(text("Panels/Records/Card/Balls/RowZei/Record"), "0m") << "a ball never played";
    auto& tabs = component<RecordsPanel>("Panels/Records/Card/Tabs");
    tabs.SwitchPanel("World");
    EXPECT_TRUE(object("Panels/Records/Card/World").activeSelf());
    EXPECT_FALSE(object("Panels/Records/Card/Balls").activeSelf());
    // A name that matches no tab hides the panels of both tabs and does not keep the last one
    // open.
    tabs.SwitchPanel("Nothing");
    EXPECT_FALSE(object("Panels/Records/Card/World").activeSelf());
    EXPECT_FALSE(object("Panels/Records/Card/Balls").activeSelf());
    click("Panels/Records/Card/Close");
    EXPECT_FALSE(object("Panels/Records").activeSelf());
}

// The flags are set on the keeper, and the menu is then opened again. The keeper and its list
// outlast that load, which is why `list` can still be read in the checks at the end.
TEST_F(Menu, theAchievementListShowsOnlyTheCompletedWithTheirDates) {
    auto& list = achievements().achievements;
    ASSERT_GE(list.size(), 3u);
    list[0].succeeded = false;
    list[1].succeeded = true;
    list[1].datetime = "24/12/2026";
    list[2].succeeded = false;
    gameData().language = 1;
    openMenu();
    click("Canvas/AchievementsButton");  // the list is drawn when it first opens
    frames(2);
    GameObject& rows = object("Panels/Achievements/Card/Scroll/List");
    // Exactly one row proves that the records on both sides of the completed one were left out,
    // and makes reading the first child valid.
    ASSERT_EQ(rows.children().size(), 1u);
    GameObject& row = *rows.children()[0];
    EXPECT_EQ(row.child("AchName")->getComponent<Text>()->text, list[1].englishName);
    EXPECT_EQ(row.child("Description")->getComponent<Text>()->text, list[1].englishDescription);
    EXPECT_EQ(row.child("Date")->getComponent<Text>()->text, "24/12/2026");
    EXPECT_EQ(row.child("GoldText")->getComponent<Text>()->text, "+" + std::to_string(list[1].goldGained));
    EXPECT_FALSE(object("Panels/Achievements/Card/Empty").activeSelf());
}

TEST_F(Menu, theTrophyShowsOnlyOnceMoreThanItsLimitIsWon) {
    EXPECT_EQ(engine().find("Canvas/Trophy"), nullptr) << "a new player has none";
    gameData().countAch = 5;
    // The trophy is looked for in a menu that was opened with the new count.
    openMenu();
    EXPECT_NE(engine().find("Canvas/Trophy"), nullptr);
}

// Two kinds of scene change are compared. Reloading the run keeps the power and projectile counts
// but takes the starting gold afresh, here 40. Opening the menu sets both counts and the gain back
// to 0.
TEST_F(Menu, runCountersStartAgainOutsideTheRunAndAReloadKeepsThem) {
    engine().loadScene("SampleScene");
    frames(2);
    achievements().countPower = 3;
    achievements().countProjectile = 2;
    gameData().gold = 40;
    component<PauseButton>("Canvas/PauseButton").Reload();  // a reload never leaves the run
    frames(2);
    EXPECT_EQ(achievements().countPower, 3);
    EXPECT_EQ(achievements().countProjectile, 2);
    EXPECT_EQ(achievements().startGold, 40);
    openMenu();
    EXPECT_EQ(achievements().countPower, 0);
    EXPECT_EQ(achievements().countProjectile, 0);
    EXPECT_EQ(achievements().gainedGold, 0);
    // Set while in the menu, so the flag has to last through the move back into the run.
    achievements().goldenTouched = true;
    engine().loadScene("SampleScene");
    frames(2);
    EXPECT_TRUE(achievements().goldenTouched) << "never reset";
}
