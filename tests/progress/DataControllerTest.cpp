// The progress store: the texts under the five keys, loading partial and unreadable stores,
// and keeping unreadable values aside.
#include "platform/Fields.h"
#include "progress/DataController.h"

#include "meta/Achievements.h"
#include "meta/Inventory.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "run/GameManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Saves and loads progress through a DataController against a real preferences file in a temporary
// folder. Each World is one program start: an engine with just the owners of the records, which
// the controller fills on loading and reads on saving. A typical test puts texts into prefs,
// reopens the store so that they come from disk, builds a World on it, loads or saves, and then
// compares the owners or the file. The store must be there when the World is built, or else a
// record must be loaded later, before a save will write it.
constexpr auto B = ItemState::Buyable;
// The stored texts hold these states as numbers: {O, S, B} is written as [2,1,0], so B is 0, S is
// 1 and O is 2.
constexpr auto S = ItemState::Selected;
constexpr auto O = ItemState::Selectable;  // owned
using States = std::vector<ItemState>;
using Store = std::map<std::string, std::string>;

// The full set a complete save leaves in an empty store.
const char* const kKeys[] = {"gameData", "lineItemStates", "ballItemStates", "achievementsState", "achievementsDate"};

// One program start: the owners of the records as the designer left them, nothing loaded yet.
struct World {
    // Owns the objects and components that the raw pointers below refer to, so those are good only
    // as long as this World lives.
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(INKROLL_TEST_CONTENT_DIR);
    DataController* data = nullptr;
    GameManager* manager = nullptr;
    Inventory* inventory = nullptr;
    Achievements* achievements = nullptr;

    // Takes null for a start without a store. The Prefs is borrowed and must outlive the World.
    explicit World(Prefs* prefs) {
        // Set before the owners are added, because they load as they are created. With no store at
        // that moment nothing counts as loaded, and later saves leave the stored records alone.
        engine->prefs = prefs;
        GameObject& managerObject = engine->createObject("GameManager");
        managerObject.setTag("GameManager");
        data = &managerObject.addComponent<DataController>();
        manager = &managerObject.addComponent<GameManager>();
        // Puts the record back to its defaults, so that a test begins from known values whatever
        // adding the component did.
        manager->gameData = GameData{};

        GameObject& inventoryObject = engine->createObject("Inventory");
        inventoryObject.setTag("Inventory");
        inventory = &inventoryObject.addComponent<Inventory>();
        // The lists get their final size before the equipped pointers are taken below, since
        // growing a vector can move its items and leave such pointers dangling.
        inventory->ballItems.resize(3);
        inventory->lineItems.resize(2);
        setStates(inventory->ballItems, {S, B, B});
        setStates(inventory->lineItems, {S, B});
        inventory->equipedBall = &inventory->ballItems[0];
        inventory->equipedLine = &inventory->lineItems[0];

        GameObject& achievementsObject = engine->createObject("Achievements");
        achievementsObject.setTag("Achievements");
        achievements = &achievementsObject.addComponent<Achievements>();
        achievements->achievements.resize(3);
        // The marks d0, d1 and d2 show later which dates a load replaced and which it left alone.
        for (int i = 0; i < 3; ++i) achievements->achievements[i].datetime = "d" + std::to_string(i);
    }

    void loadAll() const {
        data->LoadGameData();
        data->LoadInventoryData();
        data->LoadAchievementData();
    }

    // A shorter list of states leaves the remaining items as they are. A longer one would write
    // past the end, as there is no check.
    template <class I> static void setStates(std::vector<I>& items, const States& states) {
        for (std::size_t i = 0; i < states.size(); ++i) items[i].state = states[i];
    }
    template <class I> static States statesOf(const std::vector<I>& items) {
        States out;
        for (const I& item : items) out.push_back(item.state);
        return out;
    }
    States balls() const { return statesOf(inventory->ballItems); }
    States lines() const { return statesOf(inventory->lineItems); }
    // Position of the equipped item in its list; -1 for none.
    template <class I> static int indexOf(const std::vector<I>& items, const I* item) {
        // The subtraction gives an index only for a pointer into this very vector. With the second
        // of three balls equipped it is 1.
        return item ? static_cast<int>(item - items.data()) : -1;
    }
    int equippedBall() const { return indexOf(inventory->ballItems, inventory->equipedBall); }
    int equippedLine() const { return indexOf(inventory->lineItems, inventory->equipedLine); }
    std::vector<bool> succeeded() const {
        std::vector<bool> out;
        for (const auto& a : achievements->achievements) out.push_back(a.succeeded);
        return out;
    }
    std::vector<std::string> dates() const {
        std::vector<std::string> out;
        for (const auto& a : achievements->achievements) out.push_back(a.datetime);
        return out;
    }
};

// Reads in binary so that the bytes arrive unchanged. A file that cannot be opened gives an empty
// text, which the JSON parser then rejects with an exception.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DataControllerTest : public ::testing::Test {
protected:
    fs::path folder;
    // Optional because the folder is known only in SetUp, and because emplacing again stands for a
    // restart of the program.
    std::optional<Prefs> prefs;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "inkroll-data-XXXXXX").string();
        // mkdtemp writes the final name over the six X characters in place, so it needs a writable
        // buffer, and the folder is taken from that buffer afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        prefs.emplace(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The store as the next program start reads it from disk.
    Prefs& reopen() { return prefs.emplace(folder); }
    // Parses the file itself instead of asking prefs, so a value still held in memory cannot pass
    // for a saved one. The conversion throws if a value is not a string, so the records must be
    // stored as texts.
    Store onDisk() const { return nlohmann::json::parse(readFile(folder / "prefs.json")).get<Store>(); }
};

}  // namespace

// The texts are compared character by character, so field order, spacing and number form all
// belong to the format and a change to any of them fails here.
TEST_F(DataControllerTest, writesTheDesignedTextsExactly) {
    World world(&*prefs);
    World::setStates(world.inventory->ballItems, {O, S, B});
    // Two achievements instead of three: the saved arrays take their length from the list.
    world.achievements->achievements.resize(2);
    world.achievements->achievements[0] = Achievement{.datetime = "D", .succeeded = true};
    world.achievements->achievements[1].datetime = "";

    const Store expected = {
        {"gameData",
         R"({"gold":0,"highscore":0,"maxspeed":0,"deaths":0,"playerName":"John Doe","highscoreGravityPower":0,)"
         R"("highscoreBouncePower":0,"highscoreImpulsePower":0,"highscoreLinePower":0,"highscoreJetpackPower":0,)"
         R"("highscoreCreatorPower":0,"highscoreInvinsiblePower":0,"highscoreTeleportationPower":0,"language":0,"countAch":0})"},
        {"ballItemStates", R"({"itemStates":[2,1,0]})"},
        {"lineItemStates", R"({"itemStates":[1,0]})"},
        {"achievementsState", R"({"achievementState":[true,false]})"},
        {"achievementsDate", R"({"achievementDate":["D",""]})"},
    };
    world.data->SaveGameData();
    world.data->SaveInventoryData();
    world.data->SaveAchievementData();
    // The whole map is compared, so a missing key or an extra one fails as well.
    EXPECT_EQ(onDisk(), expected);
    world.data->SaveAll();  // saving again without a change writes the same texts
    EXPECT_EQ(onDisk(), expected);
}

TEST_F(DataControllerTest, theNextStartLoadsWhatWasSaved) {
    // The name holds quotes and backslashes and ends in a backslash, which would swallow the
    // closing quote if it were written without an escape.
    const GameData progress{.gold = 1500, .highscore = 32000, .deaths = 9, .playerName = "Say \"hi\" \\ C:\\bye\\",
                            .highscoreJetpackPower = 7, .language = 1, .countAch = 2};
    {
        // This World ends with the block, before the store is reopened, so the second one shares
        // nothing with it but the file.
        World world(&*prefs);
        world.manager->gameData = progress;
        World::setStates(world.inventory->ballItems, {O, B, S});
        World::setStates(world.inventory->lineItems, {O, S});
        world.achievements->achievements = {{}, Achievement{.datetime = "12/03/2024", .succeeded = true}, {}};
        world.data->SaveAll();
        // Looks at the raw text too: a wrong escape undone by an equally wrong reader would still
        // pass the round trip below.
        EXPECT_NE(prefs->getString("gameData", "").find(R"("playerName":"Say \"hi\" \\ C:\\bye\\",)"), std::string::npos)
            << prefs->getString("gameData", "");
    }
    World next(&reopen());
    next.loadAll();
    EXPECT_EQ(next.manager->gameData, progress);
    EXPECT_EQ(next.balls(), (States{O, B, S}));
    EXPECT_EQ(next.lines(), (States{O, S}));
    // Which item is equipped is not stored. Loading finds it from the Selected state, here the
    // third ball and the second line.
    EXPECT_EQ(next.equippedBall(), 2);
    EXPECT_EQ(next.equippedLine(), 1);
    EXPECT_EQ(next.succeeded(), (std::vector<bool>{false, true, false}));
    // The new World starts with d0 and d2, so the empty dates here were really loaded and not just
    // left over.
    EXPECT_EQ(next.dates(), (std::vector<std::string>{"", "12/03/2024", ""}));
}

TEST_F(DataControllerTest, loadsPartialAndOddStores) {
    // 100000 nested arrays: a reader that calls itself for each level could run out of stack on
    // this.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Each case gives the stored texts and the full state expected after a load on top of the
    // World's starting values, so whatever is not replaced must show up unchanged.
    struct Case {
        const char* what;
        // Two keys act as gates. Without readable line states the ball states are ignored, and
        // without readable flags the dates are. The reverse does not hold: lines alone or flags
        // alone are loaded.
        Store stored;
        // Fields are taken one by one when the text parses: a gold of "7" in quotes and a deaths
        // value too large to hold stay 0, while countAch still becomes 3. A text cut off after its
        // first field gives nothing at all.
        GameData gameData;
        // Entries go by position and a bad one keeps the item's state: null, "2" and -1 leave the
        // balls at {S, B, B}. A text in quotes is not turned into a number.
        States balls, lines;
        // The first Selected item wins, so [2,1,1] equips index 1. If the loaded states leave none
        // selected the result is -1, as when [2] turns {S, B, B} into {O, B, B}.
        int equippedBall, equippedLine;
        // Only true and false count as flags: the number 1 leaves its entry false, and the true
        // after the deeply nested entry is still read.
        std::vector<bool> succeeded;
        // Entries that are not texts keep the old date, so 5 leaves d0. An invalid UTF-8 byte does
        // not void its entry but becomes the replacement character.
        std::vector<std::string> dates;
    } cases[] = {
        {"nothing saved", {}, {}, {S, B, B}, {S, B}, 0, 0, {false, false, false}, {"d0", "d1", "d2"}},
        {"\"0\" under every key",
         {{"gameData", "0"}, {"lineItemStates", "0"}, {"ballItemStates", "0"}, {"achievementsState", "0"},
          {"achievementsDate", "0"}},
         {}, {S, B, B}, {S, B}, 0, 0, {false, false, false}, {"d0", "d1", "d2"}},
        {"everything saved",
         {{"gameData", R"({"gold":7,"deaths":2})"}, {"lineItemStates", R"({"itemStates":[1,2]})"},
          {"ballItemStates", R"({"itemStates":[2,2,1]})"}, {"achievementsState", R"({"achievementState":[true,false,true]})"},
          {"achievementsDate", R"({"achievementDate":["x","","z"]})"}},
         {.gold = 7, .deaths = 2}, {O, O, S}, {S, O}, 2, 0, {true, false, true}, {"x", "", "z"}},
        {"items saved, achievements not",
         {{"lineItemStates", R"({"itemStates":[2,1]})"}, {"ballItemStates", R"({"itemStates":[2,1,0]})"}},
         {}, {O, S, B}, {O, S}, 1, 1, {false, false, false}, {"d0", "d1", "d2"}},
        {"lines saved, balls not: the balls keep theirs", {{"lineItemStates", R"({"itemStates":[2,1]})"}},
         {}, {S, B, B}, {O, S}, 0, 1, {false, false, false}, {"d0", "d1", "d2"}},
        {"balls saved, lines not: nothing was saved", {{"ballItemStates", R"({"itemStates":[2,1,0]})"}},
         {}, {S, B, B}, {S, B}, 0, 0, {false, false, false}, {"d0", "d1", "d2"}},
        {"no line selected: none equipped, the first selected ball",
         {{"lineItemStates", R"({"itemStates":[2,2]})"}, {"ballItemStates", R"({"itemStates":[2,1,1]})"}},
         {}, {O, S, S}, {O, O}, 1, -1, {false, false, false}, {"d0", "d1", "d2"}},
        {"flags saved, dates not: the dates keep theirs", {{"achievementsState", R"({"achievementState":[true,false,true]})"}},
         {}, {S, B, B}, {S, B}, 0, 0, {true, false, true}, {"d0", "d1", "d2"}},
        {"dates saved, flags not: nothing was saved", {{"achievementsDate", R"({"achievementDate":["x","y","z"]})"}},
         {}, {S, B, B}, {S, B}, 0, 0, {false, false, false}, {"d0", "d1", "d2"}},
        {"short arrays: the rest keep theirs",
         {{"lineItemStates", R"({"itemStates":[2]})"}, {"ballItemStates", R"({"itemStates":[2]})"},
          {"achievementsState", R"({"achievementState":[true]})"}, {"achievementsDate", R"({"achievementDate":["x"]})"}},
         {}, {O, B, B}, {O, B}, -1, -1, {true, false, false}, {"x", "d1", "d2"}},
        {"long arrays: the extra entries are ignored",
         {{"lineItemStates", R"({"itemStates":[2,1,1,1]})"}, {"ballItemStates", R"({"itemStates":[1,2,0,1,1]})"},
          {"achievementsState", R"({"achievementState":[true,true,false,true]})"},
          {"achievementsDate", R"({"achievementDate":["x","y","","w"]})"}},
         {}, {S, O, B}, {O, S}, 0, 1, {true, true, false}, {"x", "y", ""}},
        {"empty arrays and missing fields",
         {{"gameData", "{}"}, {"lineItemStates", R"({"itemStates":[]})"}, {"ballItemStates", "{}"},
          {"achievementsState", R"({"other":[true]})"}, {"achievementsDate", R"({"achievementDate":[]})"}},
         {}, {S, B, B}, {S, B}, 0, 0, {false, false, false}, {"d0", "d1", "d2"}},
        {"texts that are not JSON objects count as never saved",
         {{"gameData", R"({"gold":7,)"}, {"lineItemStates", "[2,1]"}, {"ballItemStates", R"({"itemStates":[2,2,2]})"},
          {"achievementsState", "true"}, {"achievementsDate", R"({"achievementDate":["x","y","z"]})"}},
         {}, {S, B, B}, {S, B}, 0, 0, {false, false, false}, {"d0", "d1", "d2"}},
        {"wrong types, huge numbers, deep nesting, invalid UTF-8: those values keep theirs",
         {{"gameData", "{\"gold\":\"7\",\"deaths\":99999999999999999999,\"highscore\":" + deep +
                           ",\"playerName\":\"a\xFF\",\"countAch\":3}"},
          {"lineItemStates", R"({"itemStates":[1.0,2]})"},
          {"ballItemStates", R"({"itemStates":[null,"2",-1,4294967297]})"},
          {"achievementsState", R"({"achievementState":[1,)" + deep + ",true]}"},
          {"achievementsDate", "{\"achievementDate\":[5,\"\xC3\",[\"x\"]]}"}},
         {.playerName = "a\xEF\xBF\xBD", .countAch = 3}, {S, B, B}, {S, O}, 0, 0, {false, false, true},
         {"d0", "\xEF\xBF\xBD", "d2"}},
    };
    for (const auto& c : cases) {
        for (const auto& [key, text] : c.stored) prefs->setString(key, text);
        // Reopening sends the texts through the file first, so the load sees what a real start
        // would see.
        World world(&reopen());
        ASSERT_NO_THROW(world.loadAll()) << c.what;
        EXPECT_EQ(world.manager->gameData, c.gameData) << c.what;
        EXPECT_EQ(world.balls(), c.balls) << c.what;
        EXPECT_EQ(world.lines(), c.lines) << c.what;
        EXPECT_EQ(world.equippedBall(), c.equippedBall) << c.what;
        EXPECT_EQ(world.equippedLine(), c.equippedLine) << c.what;
        EXPECT_EQ(world.succeeded(), c.succeeded) << c.what;
        EXPECT_EQ(world.dates(), c.dates) << c.what;
        // The folder is emptied before the store is reopened, so the new Prefs finds no file and
        // texts of this case cannot leak into the next.
        fs::remove_all(folder);
        reopen();
    }
}

TEST_F(DataControllerTest, keepsUnreadableValuesAsideBeforeReplacingThem) {
    const Store unreadable = {
        {"gameData", R"({"gold":12,"deaths")"},
        {"lineItemStates", "garbage"},
        {"ballItemStates", "[2,1,0]"},
        {"achievementsState", R"({"achievementState":[tru)"},
        {"achievementsDate", "12/03/2024"},  // never even read: its flags are unreadable
    };
    for (const auto& [key, text] : unreadable) prefs->setString(key, text);
    World world(&reopen());
    // None of the five texts parses as a JSON object, so the owners keep their starting values,
    // and those are what the save below writes.
    world.loadAll();

    ::testing::internal::CaptureStderr();
    world.data->SaveAll();
    const std::string said = ::testing::internal::GetCapturedStderr();
    // One line of output for each value put aside, five in all.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 5) << said;

    const Store stored = onDisk();
    // Five fresh records and five kept copies.
    EXPECT_EQ(stored.size(), 10u);
    for (const auto& [key, text] : unreadable) {
        // The copy's key is the old key with .corrupt-, eight digits, a dash and six digits. The
        // digits depend on when the test runs, hence a pattern instead of a fixed name.
        const std::regex aside(key + R"(\.corrupt-\d{8}-\d{6})");
        const auto kept = std::find_if(stored.begin(), stored.end(), [&](const auto& entry) {
            return std::regex_match(entry.first, aside);
        });
        // Stops here if there is no copy, since the checks below read through the iterator.
        ASSERT_NE(kept, stored.end()) << key;
        EXPECT_EQ(kept->second, text) << key;
        // The message names the key of the copy, so the lost value can be found again from the
        // output alone.
        EXPECT_NE(said.find(kept->first), std::string::npos) << said;
        EXPECT_NE(stored.at(key), text) << key;
    }
    // The starting states {S, B, B}, not the [2,1,0] of the rejected text, which is an array where
    // an object is needed.
    EXPECT_EQ(stored.at("ballItemStates"), R"({"itemStates":[1,0,0]})");

    // The replaced values are readable: the next saves keep nothing more.
    ::testing::internal::CaptureStderr();
    world.data->SaveAll();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(onDisk().size(), 10u);
}

TEST_F(DataControllerTest, keepsNothingAsideThatCountsAsNeverSavedOrIsReadable) {
    // What matters is that a text parses as a JSON object. Wrong types inside it, such as a gold
    // in quotes or flags that are no array, do not make it unreadable, and a plain 0 stands for
    // never saved.
    const Store stored = {
        {"gameData", R"({"gold":"12","extra":1})"},
        {"lineItemStates", "0"},
        {"ballItemStates", ""},
        {"achievementsState", R"({"achievementState":"none"})"},
        {"achievementsDate", R"({"achievementDate":[1,2,3]})"},
    };
    for (const auto& [key, text] : stored) prefs->setString(key, text);
    World world(&reopen());
    ::testing::internal::CaptureStderr();
    world.data->SaveAll();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Still the five original keys, so no copy was added.
    EXPECT_EQ(onDisk().size(), 5u);
}

TEST_F(DataControllerTest, aSecondValueKeptInTheSameSecondDoesNotReplaceTheFirst) {
    World world(&*prefs);
    ::testing::internal::CaptureStderr();
    for (const char* text : {"first", "second"}) {
        // Overwrites what the previous save wrote, so each round finds an unreadable value. Both
        // rounds normally fall in the same second and would get the same time in their keys.
        prefs->setString("gameData", text);
        world.data->SaveGameData();
    }
    ::testing::internal::GetCapturedStderr();
    std::vector<std::string> kept;
    // Compares only the start of the key, because the second copy needs something beyond the time
    // to set it apart from the first.
    for (const auto& [key, text] : onDisk())
        if (key.rfind("gameData.corrupt-", 0) == 0) kept.push_back(text);
    // Sorted by text, so the test does not depend on how the two keys are told apart.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
}

TEST_F(DataControllerTest, doesNothingWithoutTheOwnersOrTheStore) {
    {
        Engine bare(INKROLL_TEST_CONTENT_DIR);
        bare.prefs = &*prefs;
        // The object carries the controller alone: no manager, inventory or achievements exist for
        // it to find.
        DataController& data = bare.createObject("GameManager").addComponent<DataController>();
        ASSERT_NO_THROW({
            data.LoadGameData();
            data.LoadInventoryData();
            data.LoadAchievementData();
            data.SaveAll();
        });
        // Not even an empty file may appear, as a later start would then find a store that was
        // never really saved.
        EXPECT_FALSE(fs::exists(folder / "prefs.json"));
    }
    // The opposite case: the owners exist but there is no store.
    World world(nullptr);
    world.manager->gameData.gold = 5;
    World::setStates(world.inventory->ballItems, {O, S, B});
    world.loadAll();
    world.data->SaveAll();
    // Loading without a store must leave the owners' values alone and not reset them to defaults,
    // so the 5 set above is still there.
    EXPECT_EQ(world.manager->gameData.gold, 5);
    EXPECT_EQ(world.balls(), (States{O, S, B}));
    EXPECT_FALSE(fs::exists(folder / "prefs.json"));
}

TEST_F(DataControllerTest, contentNamesTheFieldsAndOperations) {
    World world(&*prefs);
    // Registers the classes under the names that content uses, so the lookups below go by text as
    // a content file would.
    world.engine->registry.add<DataController>("DataController");
    world.engine->registry.add<Achievements>("Achievements");
    const ClassInfo* achievements = world.engine->registry.find("Achievements");
    const ClassInfo* data = world.engine->registry.find("DataController");
    // Both pointers are used below, so a failed lookup has to end the test here.
    ASSERT_TRUE(achievements && data);

    // Every field of the record by its name; an unknown name would throw.
    const Json list = Json::parse(R"([{
        "datetime": "D", "sprite": "cup", "frenchName": "Vite", "englishName": "Fast",
        "frenchDescription": "fd", "englishDescription": "ed", "succeeded": true, "goldGained": 100,
        "counted": true, "goFurtherThan": 1, "goHigherThan": 2, "goLowerThan": -3, "goFasterThan": 4,
        "goFurtherBack": -5, "duration": 6, "destroyedProjectile": 7, "wallTouched": true,
        "amountOfGold": 8, "sameGame": true, "amountOfDeath": 9, "boughtAllBalls": true, "emptyInk": true,
        "fullEnergy": true, "amountOfPowerUsed": 10, "endNumberOfDistance": 42, "goldenCloudTouched": true}])");
    const LoadContext context;
    ASSERT_NO_THROW(achievements->readField(*world.achievements, "achievements", list, context));
    // The list is replaced and not added to: three entries became one.
    ASSERT_EQ(world.achievements->achievements.size(), 1u);
    const Achievement& a = world.achievements->achievements[0];
    EXPECT_EQ(a.englishName, "Fast");
    EXPECT_EQ(a.goldGained, 100);
    EXPECT_EQ(a.goLowerThan, -3);
    EXPECT_EQ(a.endNumberOfDistance, 42);
    EXPECT_TRUE(a.goldenCloudTouched);
    // Writing back must give the very same JSON, which also covers the fields not checked one by
    // one above.
    EXPECT_EQ(achievements->writeField(*world.achievements, "achievements"), list);
    for (const char* counter : {"countProjectile", "startGold", "gainedGold", "goldenTouched", "countPower"})
        EXPECT_TRUE(achievements->hasField(counter)) << counter;

    for (const char* op : {"LoadGameData", "LoadInventoryData", "LoadAchievementData", "SaveGameData",
                           "SaveInventoryData", "SaveAchievementData", "SaveAll"})
        EXPECT_TRUE(data->hasMethod(op)) << op;
    // Called by name with no arguments. The store was empty until now, so the keys found below can
    // only come from this call.
    data->call(*world.data, "SaveAll", Json::array(), context);
    for (const char* key : kKeys) EXPECT_TRUE(prefs->has(key)) << key;
}

TEST_F(DataControllerTest, neverWritesARecordItDidNotLoad) {
    const Store stored = {
        {"gameData", R"({"gold":70})"},
        {"lineItemStates", R"({"itemStates":[0,1]})"},
        {"ballItemStates", R"({"itemStates":[1,2,2]})"},
        {"achievementsState", R"({"achievementState":[true]})"},
        {"achievementsDate", R"({"achievementDate":["D"]})"},
    };
    for (const auto& [key, text] : stored) prefs->setString(key, text);
    // The owners are created without a store, so none of them loads; then the store appears.
    World world(nullptr);
    // Attached after the owners exist, so their records still hold starting values that must not
    // replace the stored ones.
    world.engine->prefs = &*prefs;
    world.data->SaveAll();  // a quit before any record was loaded
    for (const auto& [key, text] : stored) EXPECT_EQ(prefs->getString(key, ""), text) << key;

    world.data->LoadGameData();
    world.manager->gameData.gold = 5;
    // Only the game record has been loaded by now, so of the five texts this may change just that
    // one. Being loaded is tracked per record, not for the store as a whole.
    world.data->SaveAll();
    EXPECT_EQ(parseGameData(prefs->getString("gameData", ""))->gold, 5);
    for (const char* key : {"lineItemStates", "ballItemStates", "achievementsState", "achievementsDate"})
        EXPECT_EQ(prefs->getString(key, ""), stored.at(key)) << key << " was never loaded";

    world.data->LoadInventoryData();
    world.data->LoadAchievementData();
    // Loading gave {S, O, O}. The change moves the selection to the second ball, and the text must
    // become [2,1,2].
    World::setStates(world.inventory->ballItems, {O, S, O});
    world.achievements->achievements[1].succeeded = true;
    world.data->SaveInventoryData();
    world.data->SaveAchievementData();
    EXPECT_EQ(prefs->getString("ballItemStates", ""), R"({"itemStates":[2,1,2]})");
    // The stored array had one flag. The save writes all three achievements: the loaded true, the
    // one set above and the untouched false.
    EXPECT_EQ(prefs->getString("achievementsState", ""), R"({"achievementState":[true,true,false]})");
}
