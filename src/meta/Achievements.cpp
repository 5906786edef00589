#include "meta/Achievements.h"

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/LocalDate.h"
#include "platform/Math.h"
#include "platform/Ui.h"
#include "progress/DataController.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"
#include "run/EnergyTank.h"
#include "run/GameManager.h"
#include "run/InkTank.h"

#include <stdexcept>

namespace {

constexpr float kPopupRise = 430;        // canvas units the popup rises from its resting place
constexpr float kPopupSeconds = 4;       // real seconds it stays up
const char* const kRunScene = "SampleScene";

Text& childText(const GameObject& popup, const char* name) {
    GameObject* child = popup.child(name);
    Text* text = child ? child->getComponent<Text>() : nullptr;
    if (!text) throw std::runtime_error("Achievements: the popup \"" + popup.path() + "\" has no text \"" + name + "\"");
    return *text;
}

// The last two or three digits of the distance where the run ended.
bool endsOn(float x, int number) {
    const int d = nearest(x);
    return d % 1000 == number || d % 100 == number;
}

}  // namespace

AchievementTest testOf(const Achievement& a) {
    using T = AchievementTest;
    if (a.goFasterThan != 0) return T::faster;
    if (a.destroyedProjectile != 0) return T::projectiles;
    if (a.amountOfGold != 0) return a.sameGame ? T::goldThisRun : T::goldHeld;
    if (a.amountOfDeath != 0) return T::deaths;
    if (a.goldenCloudTouched) return T::goldenBoost;
    if (a.amountOfPowerUsed != 0) return T::powers;
    if (a.goHigherThan != 0 && a.emptyInk) return T::higherWithEmptyInk;
    if (a.goLowerThan != 0 && a.fullEnergy) return T::lowerWithFullEnergy;
    if (a.emptyInk && a.fullEnergy) return T::emptyInkFullEnergy;
    if (a.endNumberOfDistance != 0) return T::endDistance;
    if (a.goFurtherThan != 0) return T::further;
    if (a.goFurtherBack != 0) return T::back;
    if (a.goHigherThan != 0) return T::higher;
    if (a.goLowerThan != 0) return T::lower;
    return T::never;
}

bool achievementHolds(const Achievement& a, const RunReading& run) {
    switch (testOf(a)) {
    case AchievementTest::faster: return run.speed > a.goFasterThan;
    case AchievementTest::projectiles: return run.countProjectile > a.destroyedProjectile;
    case AchievementTest::goldThisRun: return run.gainedGold > a.amountOfGold;
    case AchievementTest::goldHeld: return run.gold > a.amountOfGold;
    case AchievementTest::deaths: return run.deaths > a.amountOfDeath;
    case AchievementTest::goldenBoost: return run.goldenTouched;
    case AchievementTest::powers: return run.countPower > a.amountOfPowerUsed;
    case AchievementTest::higherWithEmptyInk: return run.y > a.goHigherThan && run.inkEmpty;
    case AchievementTest::lowerWithFullEnergy: return run.y < a.goLowerThan && run.energyFull;
    case AchievementTest::emptyInkFullEnergy: return run.inkEmpty && run.energyFull;
    case AchievementTest::endDistance: return run.y < 0 && endsOn(run.x, a.endNumberOfDistance);
    case AchievementTest::further: return run.x > a.goFurtherThan;
    case AchievementTest::back: return run.x < a.goFurtherBack;
    case AchievementTest::higher: return run.y > a.goHigherThan;
    case AchievementTest::lower: return run.y < a.goLowerThan;
    case AchievementTest::never: return false;
    }
    return false;
}

void Achievements::describe(Describe<Achievements>& d) {
    d.field("achievements", &Achievements::achievements)
        .field("countProjectile", &Achievements::countProjectile)
        .field("startGold", &Achievements::startGold)
        .field("gainedGold", &Achievements::gainedGold)
        .field("goldenTouched", &Achievements::goldenTouched)
        .field("countPower", &Achievements::countPower);
}

// Early, so that the saved flags are in place before anything reads the list.
void Achievements::Awake() {
    if (!engine().keepFirstOfTag(gameObject())) return;
    gameManager = &engine().require<GameManager>("GameManager");
    engine().require<DataController>("GameManager").LoadAchievementData();
}

void Achievements::Update() {
    GameData& data = gameManager->gameData;
    if (engine().activeSceneName() != kRunScene) {
        countProjectile = countPower = gainedGold = 0;
        startGold = data.gold;
        shown_.up = false;  // no popup outside the run
        return;
    }
    if (shown_.up) keepPopupUp();
    BallScript& ball = engine().require<BallScript>("Player");
    gainedGold = data.gold - startGold;
    if (!ball.play) return;
    for (Achievement& a : achievements) {
        if (a.succeeded) continue;
        // Read again for each: a reward paid earlier in this frame counts for the gold held.
        if (achievementHolds(a, read(ball.gameObject()))) award(a);
    }
}

RunReading Achievements::read(const GameObject& player) const {
    const GameData& data = gameManager->gameData;
    const Vec3 at = player.transform().position();
    RunReading run;
    run.x = at.x;
    run.y = at.y;
    run.speed = player.getComponent<BallScript>()->speed;
    run.countProjectile = countProjectile;
    run.countPower = countPower;
    run.gainedGold = gainedGold;
    run.gold = data.gold;
    run.deaths = data.deaths;
    run.goldenTouched = goldenTouched;
    run.inkEmpty = engine().require<InkTank>("InkTank").IsEmpty();
    run.energyFull = engine().require<EnergyTank>("EnergyTank").IsFull();
    return run;
}

void Achievements::award(Achievement& a) {
    if (auto* am = engine().findObjectOfType<AudioManager>()) am->Play("Tada");
    a.succeeded = true;
    gameManager->gameData.gold += a.goldGained;
    ++gameManager->gameData.countAch;
    a.counted = true;
    DisplayAchievement(a);
    a.datetime = shortLocalDate();
}

void Achievements::findPopup() {
    achInG = &engine().requireObject("AchievementInGame");
    goldAch = &childText(*achInG, "GoldText");
    textAch = &childText(*achInG, "Text");
}

void Achievements::DisplayAchievement(const Achievement& a) {
    findPopup();
    UiRect* rect = achInG->getComponent<UiRect>();
    if (rect && rect->offset.y == 0) rect->offset.y += kPopupRise;
    if (auto* animator = achInG->getComponent<Animator>()) {
        animator->setEnabled(true);
        animator->Play("TombAnim");
    }
    goldAch->text = "+" + std::to_string(a.goldGained);
    const int language = gameManager->gameData.language;
    if (language == 1) textAch->text = a.englishName;
    else if (language == 0) textAch->text = a.frenchName;
    shown_ = {goldAch->text, textAch->text, shown_.show + 1, true};
    startRoutine(HideAchievement(shown_.show));
}

// A reload of the run scene brings a popup at rest: the one shown before it stays up there, as
// it stood (no second pop), for the rest of its four seconds.
void Achievements::keepPopupUp() {
    GameObject* popup = engine().findWithTag("AchievementInGame");
    UiRect* rect = popup ? popup->getComponent<UiRect>() : nullptr;
    if (!rect || rect->offset.y != 0) return;
    findPopup();
    rect->offset.y += kPopupRise;
    goldAch->text = shown_.gold;
    textAch->text = shown_.name;
}

// Real time: the popup also goes away on the frozen game over screen. The routine lives on this
// kept object, so its count goes on through a reload of the run scene.
Routine Achievements::HideAchievement(unsigned show) {
    co_await waitRealSeconds(kPopupSeconds);
    if (show != shown_.show) co_return;  // a later popup has its own four seconds
    shown_.up = false;
    if (engine().activeSceneName() != kRunScene) co_return;
    // Looked up again: the popup of the scene that showed it may be gone.
    GameObject* popup = engine().findWithTag("AchievementInGame");
    UiRect* rect = popup ? popup->getComponent<UiRect>() : nullptr;
    if (!rect || rect->offset.y == 0) co_return;
    rect->offset = {0, 0};
    if (auto* animator = popup->getComponent<Animator>()) animator->setEnabled(false);
}
