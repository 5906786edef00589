/*
 * Moves three records between the preferences store and their live owners: the game data, the
 * inventory's item states and the achievements. A load parses the stored text, copies the usable
 * values into the owner and raises a flag; the matching save does nothing until that flag is up,
 * then turns the live values into JSON. Array entries are matched by position, so reordering items
 * or achievements would hand saved values to the wrong ones. Saved text is replaced through write.
 */
#include "progress/DataController.h"

#include "meta/Achievements.h"
#include "meta/Inventory.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "progress/GameData.h"
#include "progress/SaveRecords.h"
#include "run/GameManager.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kGameData = "gameData";
const std::string kLineItemStates = "lineItemStates";
const std::string kBallItemStates = "ballItemStates";
const std::string kAchievementsState = "achievementsState";
const std::string kAchievementsDate = "achievementsDate";

// Replaces the text under key. A stored text that no record can be read from counts as never
// saved when loading, but it may be the player's only copy: it is kept aside first.
template <class Parse>
void write(Prefs& prefs, const std::string& key, const std::string& text, Parse parse) {
    const std::string old = prefs.getString(key, "0");
    // Empty text and "0" mean nothing was saved, so they are replaced without further care. For
    // other text the record's own parser decides, and this has to happen before setString, after
    // which the old text is gone from the key.
    if (!old.empty() && old != "0" && !parse(old)) prefs.keepAside(key);
    prefs.setString(key, text);
}

// Saved entry i, where there is a usable one, replaces the value of element i; elements past
// the end of a short array keep theirs, entries past the end of the list are ignored.
template <class T, class F>
void apply(std::vector<T>& elements, const std::vector<std::optional<F>>& saved, F T::*field) {
    // With 5 elements and saved entries true, empty, false, n is 3: elements 0 and 2 are replaced,
    // while 1, 3 and 4 keep their values.
    const std::size_t n = std::min(elements.size(), saved.size());
    for (std::size_t i = 0; i < n; ++i)
        if (saved[i]) elements[i].*field = *saved[i];
}

// The position rule of apply, with SetState in place of a plain field.
template <class I> void applyStates(std::vector<I>& items, const ItemStateSave& saved) {
    const std::size_t n = std::min(items.size(), saved.itemStates.size());
    for (std::size_t i = 0; i < n; ++i)
        if (saved.itemStates[i]) items[i].SetState(*saved.itemStates[i]);
}

// The result points into the vector, so it is valid only until the vector reallocates. The first
// of several selected items wins, and none gives null.
template <class I> I* firstSelected(std::vector<I>& items) {
    const auto found = std::find_if(items.begin(), items.end(), [](const I& item) {
        return item.GetState() == ItemState::Selected;
    });
    return found == items.end() ? nullptr : &*found;
}

// Each live item gives an entry, so the saved length is that of the live list; entries of a longer
// earlier save are dropped at the next save.
template <class I> ItemStateSave statesOf(const std::vector<I>& items) {
    ItemStateSave save;
    for (const I& item : items) save.itemStates.push_back(item.GetState());
    return save;
}

}  // namespace

void DataController::describe(Describe<DataController>& d) {
    d.method("LoadGameData", &DataController::LoadGameData)
        .method("LoadInventoryData", &DataController::LoadInventoryData)
        .method("LoadAchievementData", &DataController::LoadAchievementData)
        .method("SaveGameData", &DataController::SaveGameData)
        .method("SaveInventoryData", &DataController::SaveInventoryData)
        .method("SaveAchievementData", &DataController::SaveAchievementData)
        .method("SaveAll", &DataController::SaveAll);
}

Prefs* DataController::store() const { return engine().prefs; }

void DataController::LoadGameData() {
    GameManager* manager = getComponent<GameManager>();
    Prefs* prefs = store();
    if (!manager || !prefs) return;
    // "0", absent or unreadable: never saved, a new record.
    manager->gameData = parseGameData(prefs->getString(kGameData, "0")).value_or(GameData{});
    // Raised for unreadable text too: the defaults then become the live record, and the next save
    // may replace the text because write keeps it aside.
    gameDataLoaded_ = true;
}

void DataController::LoadInventoryData() {
    auto* inventory = engine().mayFind<Inventory>("Inventory");
    Prefs* prefs = store();
    if (!inventory || !prefs) return;
    // Set before the return below, since a first start has nothing stored and must still be able
    // to save.
    itemsLoaded_ = true;
    // Lines and balls are saved together; without saved lines nothing was saved, and the
    // designer states and the equipped pair stay.
    const auto lines = parseItemStateSave(prefs->getString(kLineItemStates, "0"));
    if (!lines) return;
    applyStates(inventory->lineItems, *lines);
    if (const auto balls = parseItemStateSave(prefs->getString(kBallItemStates, "")))
        applyStates(inventory->ballItems, *balls);
    // The equipped pair is not saved itself but derived from the states, so this must follow both
    // applyStates calls. A list without a selected item leaves null here, even where the designer
    // had equipped one.
    inventory->equipedBall = firstSelected(inventory->ballItems);
    inventory->equipedLine = firstSelected(inventory->lineItems);
}

void DataController::LoadAchievementData() {
    auto* owner = engine().mayFind<Achievements>("Achievements");
    Prefs* prefs = store();
    if (!owner || !prefs) return;
    achievementsLoaded_ = true;
    const auto states = parseAchievementStateSave(prefs->getString(kAchievementsState, "0"));
    if (!states) return;
    apply(owner->achievements, states->achievementState, &Achievement::succeeded);
    const auto dates = parseAchievementDateSave(prefs->getString(kAchievementsDate, "0"));
    // The flags applied above stay when the dates cannot be read; each datetime then keeps its
    // value.
    if (!dates) return;
    apply(owner->achievements, dates->achievementDate, &Achievement::datetime);
}

void DataController::SaveGameData() {
    GameManager* manager = getComponent<GameManager>();
    Prefs* prefs = store();
    if (!manager || !prefs || !gameDataLoaded_) return;
    write(*prefs, kGameData, toJson(manager->gameData), parseGameData);
}

void DataController::SaveInventoryData() {
    auto* inventory = engine().mayFind<Inventory>("Inventory");
    Prefs* prefs = store();
    if (!inventory || !prefs || !itemsLoaded_) return;
    // Both lists are written in one go because a load that finds no readable lines ignores the
    // saved balls.
    write(*prefs, kLineItemStates, toJson(statesOf(inventory->lineItems)), parseItemStateSave);
    write(*prefs, kBallItemStates, toJson(statesOf(inventory->ballItems)), parseItemStateSave);
}

void DataController::SaveAchievementData() {
    auto* owner = engine().mayFind<Achievements>("Achievements");
    Prefs* prefs = store();
    if (!owner || !prefs || !achievementsLoaded_) return;
    AchievementStateSave states;
    AchievementDateSave dates;
    // One pass fills both arrays, so index i means the same achievement in each.
    for (const Achievement& a : owner->achievements) {
        states.achievementState.push_back(a.succeeded);
        dates.achievementDate.push_back(a.datetime);
    }
    write(*prefs, kAchievementsState, toJson(states), parseAchievementStateSave);
    write(*prefs, kAchievementsDate, toJson(dates), parseAchievementDateSave);
}

void DataController::SaveAll() {
    // Has to be a named local: it then lives until the three saves are done, while a temporary
    // would end before the first. A save that returns early does not stop the next one.
    Prefs::Batch once(engine().prefs);
    SaveGameData();
    SaveInventoryData();
    SaveAchievementData();
}
