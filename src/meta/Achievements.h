#pragma once
// The achievement list and the run counters its tests read. One Achievements lives for the
// whole program (tag "Achievements"); only `succeeded` and `datetime` of each achievement are
// saved, by position in the list, so the list's order is part of the saved format.

#include "platform/Component.h"
#include "platform/Describe.h"

#include <string>
#include <vector>

// A designer-made goal. Its test is picked by the first selector that is set (a non-zero
// mark or a true flag), in the order of the achievement tests.
struct Achievement {
    std::string datetime;  // short date text of completion; empty until completed
    std::string sprite;    // the achievement's picture: a shape name
    std::string frenchName;
    std::string englishName;
    std::string frenchDescription;
    std::string englishDescription;
    bool succeeded = false;  // completed; never tested again
    int goldGained = 0;      // paid on completion
    bool counted = false;    // set on completion
    float goFurtherThan = 0;  // ball x above it
    float goHigherThan = 0;   // ball y above it
    float goLowerThan = 0;    // ball y below it
    float goFasterThan = 0;   // ball speed above it
    float goFurtherBack = 0;  // ball x below it
    float duration = 0;       // seconds, carried with the depth mark
    int destroyedProjectile = 0;  // projectiles destroyed by lines since entering the run, more than this
    bool wallTouched = false;
    int amountOfGold = 0;  // gold held, or gained this run with sameGame, more than this
    bool sameGame = false;
    int amountOfDeath = 0;  // total deaths, more than this
    bool boughtAllBalls = false;
    bool emptyInk = false;
    bool fullEnergy = false;
    int amountOfPowerUsed = 0;    // ball powers fired since entering the run, more than this
    int endNumberOfDistance = 0;  // the run ends on a distance whose last three or two digits are this
    bool goldenCloudTouched = false;

    static void describe(Describe<Achievement>& d) {
        d.field("datetime", &Achievement::datetime)
            .field("sprite", &Achievement::sprite)
            .field("frenchName", &Achievement::frenchName)
            .field("englishName", &Achievement::englishName)
            .field("frenchDescription", &Achievement::frenchDescription)
            .field("englishDescription", &Achievement::englishDescription)
            .field("succeeded", &Achievement::succeeded)
            .field("goldGained", &Achievement::goldGained)
            .field("counted", &Achievement::counted)
            .field("goFurtherThan", &Achievement::goFurtherThan)
            .field("goHigherThan", &Achievement::goHigherThan)
            .field("goLowerThan", &Achievement::goLowerThan)
            .field("goFasterThan", &Achievement::goFasterThan)
            .field("goFurtherBack", &Achievement::goFurtherBack)
            .field("duration", &Achievement::duration)
            .field("destroyedProjectile", &Achievement::destroyedProjectile)
            .field("wallTouched", &Achievement::wallTouched)
            .field("amountOfGold", &Achievement::amountOfGold)
            .field("sameGame", &Achievement::sameGame)
            .field("amountOfDeath", &Achievement::amountOfDeath)
            .field("boughtAllBalls", &Achievement::boughtAllBalls)
            .field("emptyInk", &Achievement::emptyInk)
            .field("fullEnergy", &Achievement::fullEnergy)
            .field("amountOfPowerUsed", &Achievement::amountOfPowerUsed)
            .field("endNumberOfDistance", &Achievement::endNumberOfDistance)
            .field("goldenCloudTouched", &Achievement::goldenCloudTouched);
    }
};

// Which test an achievement gets: the first selector that is set, in this order, decides alone.
enum class AchievementTest {
    faster, projectiles, goldThisRun, goldHeld, deaths, goldenBoost, powers, higherWithEmptyInk,
    lowerWithFullEnergy, emptyInkFullEnergy, endDistance, further, back, higher, lower, never,
};
AchievementTest testOf(const Achievement& a);

// What the tests read in one frame of a run.
struct RunReading {
    float x = 0, y = 0;  // the ball's world position
    float speed = 0;     // BallScript.speed
    int countProjectile = 0, countPower = 0, gainedGold = 0;
    int gold = 0, deaths = 0;  // GameData.gold, GameData.deaths
    bool goldenTouched = false, inkEmpty = false, energyFull = false;
};
// The achievement's own test against this frame; every comparison is strict.
bool achievementHolds(const Achievement& a, const RunReading& run);

class GameManager;
class AudioManager;
class Text;

class Achievements final : public Component {
public:
    std::vector<Achievement> achievements;  // in test and display order; set by the designer
    int countProjectile = 0;  // projectiles destroyed by a drawn line since the run scene was entered
    int startGold = 0;        // GameData.gold when the current run began
    int gainedGold = 0;       // GameData.gold - startGold
    bool goldenTouched = false;  // the golden boost has been touched; never reset
    int countPower = 0;          // ball powers fired since the run scene was entered
    GameManager* gameManager = nullptr;  // found at creation
    GameObject* achInG = nullptr;        // the run scene's popup (tag "AchievementInGame")
    Text* goldAch = nullptr;             // its "GoldText"
    Text* textAch = nullptr;             // its "Text"

    static void describe(Describe<Achievements>& d);
    void Awake() override;
    void Update() override;
    // Shows the popup for this achievement for four seconds of real time, counted from this
    // show: a later show takes over the count, and the run scene loaded again within them shows
    // the popup again, at rest, until they are over.
    void DisplayAchievement(const Achievement& a);

private:
    void findPopup();
    RunReading read(const GameObject& player) const;
    void award(Achievement& a);
    void keepPopupUp();
    Routine HideAchievement(unsigned show);

    // The popup shown last, kept here because the run scene's popup goes with a reload.
    struct ShownPopup {
        std::string gold, name;  // its texts as shown
        unsigned show = 0;       // counts the shows; only the last one's routine hides it
        bool up = false;         // its four seconds are running
    } shown_;
};
