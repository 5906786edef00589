#pragma once
// The only reader and writer of the preferences store (docs/store.md). Lives on the object
// tagged "GameManager", beside GameManager; finds the Inventory (tag "Inventory") and the
// Achievements (tag "Achievements") when it needs them. Each operation does nothing for an
// owner or a store that is not there. A record is saved only once it was loaded in this
// program: a save before the load would write the designer's values over the player's.

#include "platform/Component.h"
#include "platform/Describe.h"

class Prefs;

class DataController final : public Component {
public:
    static void describe(Describe<DataController>& d);

    // The loads run once per program start, at the creation of the record's owner.
    void LoadGameData();
    void LoadInventoryData();
    void LoadAchievementData();

    void SaveGameData();
    void SaveInventoryData();
    void SaveAchievementData();
    // Every record, for when the program quits or is sent to the background: changes made since
    // the last death or scene switch would be lost otherwise.
    void SaveAll();

private:
    Prefs* store() const;

    bool gameDataLoaded_ = false;
    bool itemsLoaded_ = false;
    bool achievementsLoaded_ = false;
};
