// Achievements: which test each record gets, the strict comparisons, the award in a run, the
// popup that comes and goes in real time, and the run counters.

#include "../run/RunFixture.h"
#include "meta/Achievements.h"
#include "meta/AchievementsPanel.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/BallScript.h"
#include "run/GameManager.h"

#include <gtest/gtest.h>

#include <cmath>

using T = AchievementTest;

// Rows that set two competing selectors pin which one is asked first: speed together with distance
// gives faster, so goFurtherThan plays no part. Other pairs form a test of their own, as
// goHigherThan with emptyInk gives higherWithEmptyInk and not higher. A record whose fields select
// nothing gets T::never, and so does a lone emptyInk or fullEnergy, which count only in
// combination.
TEST(AchievementTests, theFirstSelectorThatIsSetDecidesAlone) {
    struct Case {
        const char* what;
        Achievement a;
        AchievementTest test;
    } cases[] = {
        {"speed before distance", {.goFurtherThan = 100, .goFasterThan = 5}, T::faster},
        {"projectiles before gold", {.destroyedProjectile = 2, .amountOfGold = 9}, T::projectiles},
        {"gold held", {.amountOfGold = 9}, T::goldHeld},
        {"gold of this run", {.amountOfGold = 9, .sameGame = true}, T::goldThisRun},
        {"deaths before the golden boost", {.amountOfDeath = 3, .goldenCloudTouched = true}, T::deaths},
        {"golden boost before powers", {.amountOfPowerUsed = 1, .goldenCloudTouched = true}, T::goldenBoost},
        {"powers", {.amountOfPowerUsed = 1}, T::powers},
        {"high with no ink", {.goHigherThan = 50, .emptyInk = true}, T::higherWithEmptyInk},
        {"low with full energy", {.goLowerThan = 50, .fullEnergy = true}, T::lowerWithFullEnergy},
        {"no ink and full energy", {.emptyInk = true, .fullEnergy = true}, T::emptyInkFullEnergy},
        {"end distance before distance", {.goFurtherThan = 100, .endNumberOfDistance = 42}, T::endDistance},
        {"distance before going back", {.goFurtherThan = 100, .goFurtherBack = -5}, T::further},
        {"going back", {.goFurtherBack = -5}, T::back},
        {"height alone", {.goHigherThan = 50}, T::higher},
        {"depth alone, its duration ignored", {.goLowerThan = 50, .duration = 3}, T::lower},
        {"no ink alone", {.emptyInk = true}, T::never},
        {"full energy alone", {.fullEnergy = true}, T::never},
        {"only the untested flags", {.wallTouched = true, .boughtAllBalls = true}, T::never},
        {"sameGame without an amount", {.sameGame = true}, T::never},
    };
    // The label goes into the failure message because all rows share this one assertion.
    for (const auto& c : cases) EXPECT_EQ(testOf(c.a), c.test) << c.what;
}

// Fields that a reading leaves out keep their defaults, so a row states just what matters to its
// test, plus a decoy where two values could be confused. The run's gold row holds 5000 gold with a
// gain of 100 and must still fail, and the held gold row does the reverse. For depth and going
// back, the step past the mark goes downwards: 100 to 99.5, and -200 to -200.5.
TEST(AchievementTests, everyComparisonIsStrict) {
    struct Case {
        const char* what;
        Achievement a;
        RunReading at;     // exactly on the mark: not yet
        RunReading beyond; // one step past it
    } cases[] = {
        {"speed", {.goFasterThan = 900}, {.speed = 900}, {.speed = 900.5f}},
        {"projectiles", {.destroyedProjectile = 4}, {.countProjectile = 4}, {.countProjectile = 5}},
        {"run's gold", {.amountOfGold = 100, .sameGame = true}, {.gainedGold = 100, .gold = 5000},
         {.gainedGold = 101}},
        {"gold held", {.amountOfGold = 100}, {.gainedGold = 5000, .gold = 100}, {.gold = 101}},
        {"deaths", {.amountOfDeath = 9}, {.deaths = 9}, {.deaths = 10}},
        {"powers", {.amountOfPowerUsed = 2}, {.countPower = 2}, {.countPower = 3}},
        {"high with no ink", {.goHigherThan = 800, .emptyInk = true}, {.y = 900, .inkEmpty = false},
         {.y = 900, .inkEmpty = true}},
        {"high with no ink, on the mark", {.goHigherThan = 800, .emptyInk = true}, {.y = 800, .inkEmpty = true},
         {.y = 800.5f, .inkEmpty = true}},
        {"low with full energy", {.goLowerThan = 100, .fullEnergy = true}, {.y = 100, .energyFull = true},
         {.y = 99, .energyFull = true}},
        {"no ink and full energy", {.emptyInk = true, .fullEnergy = true}, {.inkEmpty = true},
         {.inkEmpty = true, .energyFull = true}},
        {"distance", {.goFurtherThan = 15000}, {.x = 15000}, {.x = 15000.5f}},
        {"back", {.goFurtherBack = -200}, {.x = -200}, {.x = -200.5f}},
        {"height", {.goHigherThan = 8000}, {.y = 8000}, {.y = 8000.5f}},
        {"depth", {.goLowerThan = 100}, {.y = 100}, {.y = 99.5f}},
        {"golden boost", {.goldenCloudTouched = true}, {}, {.goldenTouched = true}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(achievementHolds(c.a, c.at)) << c.what;
        EXPECT_TRUE(achievementHolds(c.a, c.beyond)) << c.what;
    }
    // A flag that selects no test can't be completed by other values, however large they are.
    EXPECT_FALSE(achievementHolds(Achievement{.wallTouched = true}, RunReading{.x = 1e6f, .speed = 1e6f}));
}

// The last two digits of the distance must match and the height must be below zero. 3142 passes
// because it ends on 42, while 3420 contains the digits in the wrong place. 3041.6 passes as 3042,
// so the distance is not simply cut to 3041. A height of exactly 0 still fails.
TEST(AchievementTests, theRunMustEndOnTheChosenDigits) {
    const Achievement a{.endNumberOfDistance = 42};
    struct Case {
        float x, y;
        bool holds;
    } cases[] = {
        {3042, -1, true}, {3142, -1, true}, {42, -1, true}, {3041.6f, -1, true},
        {3420, -1, false}, {3043, -1, false}, {3042, 0, false}, {3042, 10, false},
    };
    for (auto [x, y, holds] : cases) EXPECT_EQ(achievementHolds(a, RunReading{.x = x, .y = y}), holds) << x << "," << y;
}

namespace {

// The accessors look their object up again on each call. After a scene load they therefore give
// the new scene's popup and ball, where a reference kept from before the load could point at an
// object that is gone.
class AchievementsRun : public RunFixture {
protected:
    Achievements& achievements() { return component<Achievements>("tag:Achievements"); }
    GameData& gameData() { return component<GameManager>("tag:GameManager").gameData; }
    BallScript& ball() { return component<BallScript>("tag:Player"); }
    Text& popupText(const char* child) { return component<Text>("Canvas/AchievementDock/AchievementPopup/" + std::string(child)); }
    UiRect& popup() { return component<UiRect>("tag:AchievementInGame"); }
    // A run with only this achievement, started and held high out of every other test's reach.
    void runWithOnly(const Achievement& a) {
        loadRun();
        // The list is replaced between loading and starting. Achievements are not tested until the
        // run starts, so none of the list that was there before can complete and change the gold
        // or the count.
        achievements().achievements = {a};
        startRun();
        ball().transform().setPosition({0, 4000, 0});
        // With no gravity and no velocity the ball stays at x 0 and y 4000, so the outcome of a
        // distance or height test does not depend on how many frames have passed.
        ball().rb->gravityScale = 0;
        ball().rb->velocity = {};
    }
};

}  // namespace

// The gain is the gold held minus the gold at the start of the run. The test raises the total by
// hand, first to the mark and then one past it, and follows the reward of 150 through the frame
// that pays it and the one after.
TEST_F(AchievementsRun, aRunsGoldCompletesOnTheFrameItsGainFirstExceedsTheMarkAndPaysAtOnce) {
    runWithOnly({.englishName = "Gold digger", .goldGained = 150, .amountOfGold = 100, .sameGame = true});
    // Read after the run has started, so that it equals the amount the gain is measured from.
    const int start = gameData().gold;
    gameData().gold = start + 100;
    frames(1);
    EXPECT_FALSE(achievements().achievements[0].succeeded) << "a gain of exactly 100 is not more than 100";
    EXPECT_EQ(achievements().gainedGold, 100);
    gameData().gold = start + 101;
    frames(1);
    const Achievement& won = achievements().achievements[0];
    EXPECT_TRUE(won.succeeded);
    EXPECT_TRUE(won.counted);
    EXPECT_FALSE(won.datetime.empty());
    EXPECT_EQ(gameData().gold, start + 101 + 150) << "paid in the frame it completed";
    EXPECT_EQ(gameData().countAch, 1);
    // The gain is worked out before the reward is added, so this frame still reads 101. The next
    // frame reads 101 + 150 = 251.
    EXPECT_EQ(achievements().gainedGold, 101) << "the payment counts from the next frame";
    // A gain of 251 is still above the mark of 100, so only the succeeded flag keeps the
    // achievement from being paid and counted a second time.
    frames(1);
    EXPECT_EQ(achievements().gainedGold, 251);
    EXPECT_EQ(gameData().countAch, 1) << "never tested again";
}

TEST_F(AchievementsRun, nothingIsTestedBeforeTheRunStarts) {
    loadRun();
    // Going back holds when x is below the mark, and a ball near 0 is far below a million. This
    // record would complete in the first tested frame, so its staying open shows that the tests
    // are not running.
    achievements().achievements = {{.goFurtherBack = 1e6f}};
    frames(3);
    EXPECT_FALSE(ball().play);
    EXPECT_FALSE(achievements().achievements[0].succeeded);
}

// Language 1 takes the English name and 0 the French one. Any other value, here 7, leaves the
// label as it was, which is why the label is set to a known word before the popup shows.
TEST_F(AchievementsRun, thePopupShowsTheLanguagesNameAndGoesAwayAfterFourRealSecondsWhileFrozen) {
    struct Case {
        int language;
        const char* shown;
    } cases[] = {{1, "Reverse gear"}, {0, "Marche arrière"}, {7, "before"}};
    for (auto [language, shown] : cases) {
        // An empty record selects no test, so the run can start and the ball can be placed with no
        // popup. The real record goes in afterwards, and the next frame is then known to be the
        // one that shows it.
        runWithOnly({});
        achievements().achievements = {
            {.frenchName = "Marche arrière", .englishName = "Reverse gear", .goldGained = 100, .goFurtherBack = 1e6f}};
        gameData().language = language;
        popupText("Text").text = "before";
        frames(1);
        EXPECT_EQ(popupText("Text").text, shown) << language;
        EXPECT_EQ(popupText("GoldText").text, "+100");
        EXPECT_FLOAT_EQ(popup().offset.y, 430) << "risen from its resting place";
        engine().time.timeScale = 0;  // the game over screen freezes the world
        // At 60 frames a second this is 235 frames after the show, about 3.92 s. The 10 frames
        // that follow bring it to 245, about 4.08 s, so the hiding must fall between the two
        // checks.
        frames(60 * 4 - 5);
        EXPECT_FLOAT_EQ(popup().offset.y, 430) << "still up just before four seconds";
        frames(10);
        EXPECT_FLOAT_EQ(popup().offset.y, 0) << "back at rest after four real seconds";
        // The cases share one engine, so the freeze is lifted before the next run is started.
        engine().time.timeScale = 1;
    }
}

// Both records hold in the same frame: x 0 is below a million and y 4000 is above 1. The rewards
// add up to 10 + 20 = 30, while the popup is raised to 430 and not to 860, and its text is that of
// the later record in the list.
TEST_F(AchievementsRun, severalInOneFrameAreEachPaidAndThePopupShowsTheLast) {
    runWithOnly({});
    achievements().achievements = {{.englishName = "A", .goldGained = 10, .goFurtherBack = 1e6f},
                                   {.englishName = "B", .goldGained = 20, .goHigherThan = 1}};
    gameData().language = 1;
    const int gold = gameData().gold;
    frames(1);
    EXPECT_EQ(gameData().gold, gold + 30);
    EXPECT_EQ(gameData().countAch, 2);
    EXPECT_EQ(popupText("Text").text, "B");
    EXPECT_FLOAT_EQ(popup().offset.y, 430) << "rises once, not twice";
}

// "Play again" soon after an achievement: the new run's popup shows it on, at rest, until four
// real seconds from its show; a popup shown later keeps its own four seconds, whatever the
// earlier one's routine does when its time is over.
TEST_F(AchievementsRun, aPopupStaysUpFourRealSecondsFromItsShowThroughAReload) {
    // Both times count from the first show. In the last two cases the second show comes while the
    // first popup's four seconds are still running, so the end of the first must not hide the
    // second.
    struct Case {
        float reloadAfter;      // seconds after the first show
        float secondShowAfter;  // 0: none
    } cases[] = {{1, 0}, {0.2f, 0}, {3.5f, 0}, {1, 3}, {1, 1.5f}};
    for (auto [reloadAfter, secondShowAfter] : cases) {
        const std::string where = "reload at " + std::to_string(reloadAfter) + " s, second show at " + std::to_string(secondShowAfter);
        runWithOnly({});
        gameData().language = 1;
        achievements().achievements = {{.englishName = "First", .goldGained = 10, .goFurtherBack = 1e6f}};
        int frame = 0;  // frames of 1/60 s since the first show
        // Runs up to an absolute time, not for a duration: until(3.5f) stops at frame 210 however
        // many frames have passed already. If that frame is behind, it runs none.
        auto until = [&](float seconds) {
            for (; frame < static_cast<int>(std::lround(seconds * 60)); ++frame) frames(1);
        };
        frames(1);
        ASSERT_EQ(popupText("Text").text, "First") << where;
        until(reloadAfter);
        loadRun();  // the game over screen's "Play again": the scene's popup is a new one, at rest
        // loadRun counts as two frames here. Left out, the later checks would come two frames
        // late.
        frame += 2;
        EXPECT_FLOAT_EQ(popup().offset.y, 430) << "up again after the reload, " << where;
        EXPECT_EQ(popupText("Text").text, "First") << where;
        EXPECT_EQ(popupText("GoldText").text, "+10") << where;
        EXPECT_FALSE(popup().getComponent<Animator>()->enabled()) << "shown at rest, with no second pop, " << where;
        float hideAt = 4;
        if (secondShowAfter > 0) {
            until(secondShowAfter);
            // The new run has not started yet, so the second record waits in the list until
            // startRun, and the time of its show is known.
            achievements().achievements = {{.englishName = "Second", .goldGained = 20, .goFurtherBack = 1e6f}};
            startRun();
            frame += 2;  // the run opens in the first frame; the test holds in the second
            holdBallAt({0, 4000, 0});
            ASSERT_EQ(popupText("Text").text, "Second") << where;
            // With a second show asked for at 1.5 s, frame is 90 + 2 = 92, so the popup must hide
            // at about 5.53 s. The first show's own end at 4 s falls before that and must change
            // nothing.
            hideAt = static_cast<float>(frame) / 60 + 4;
        }
        engine().time.timeScale = 0;  // frozen or not, the count is in real time
        // The checks stand 0.1 s, or six frames, on either side of the hiding time. For a single
        // show these are frames 234 and 246.
        until(hideAt - 0.1f);
        EXPECT_FLOAT_EQ(popup().offset.y, 430) << "still up just before four seconds from the last show, " << where;
        until(hideAt + 0.1f);
        EXPECT_FLOAT_EQ(popup().offset.y, 0) << "hidden four seconds after the last show, " << where;
        frames(60);
        EXPECT_FLOAT_EQ(popup().offset.y, 0) << "and stays hidden, " << where;
        engine().time.timeScale = 1;
    }
}

// Breaking replaces one space with a line break and leaves the other characters alone. "Posséder
// plus de 2000 pièces d'or." has 34 characters but more bytes in UTF-8, so it fits a limit of 34
// and breaks at 33. In the "Arrêter" line the spaces after "4" and after "projectiles" both lie
// six characters from the middle, and the earlier one is taken. A text with no space stays whole
// even past the limit.
TEST(AchievementsPanelLines, aLongDescriptionBreaksAtTheSpaceNearestItsMiddle) {
    struct Case {
        const char* text;
        int length;
        const char* shown;
    } cases[] = {
        {"Tomber plus de 9 fois.", 34, "Tomber plus de 9 fois."},                  // short enough
        {"Tomber plus de 9 fois.", 0, "Tomber plus de 9 fois."},                   // never broken
        {"Arrêter plus de 4 projectiles avec tes lignes.", 34, "Arrêter plus de 4\nprojectiles avec tes lignes."},
        {"Posséder plus de 2000 pièces d'or.", 33, "Posséder plus de\n2000 pièces d'or."},  // characters, not bytes
        {"Posséder plus de 2000 pièces d'or.", 34, "Posséder plus de 2000 pièces d'or."},
        {"Ununbreakablewordwithoutanyspaceinit", 10, "Ununbreakablewordwithoutanyspaceinit"},
    };
    for (const Case& c : cases) EXPECT_EQ(AchievementsPanel::onTwoLines(c.text, c.length), c.shown) << c.text << ", " << c.length;
}
