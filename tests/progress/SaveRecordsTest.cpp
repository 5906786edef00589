/*
 * Pins down the JSON texts of the save records in both directions. Writing is compared with exact
 * strings, so key order and spacing are part of the stored format. Reading has two levels of
 * failure: a text that is not a complete JSON object gives no record, while an unusable field
 * inside a good object falls back to its default. In the lists an unusable entry becomes an empty
 * optional, so the entries after it keep their index. The tests share only the constants and the
 * helper below, so they can run in any order.
 */
#include "progress/GameData.h"
#include "progress/SaveRecords.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <optional>
#include <string>

namespace {

// The stored numbers are 0 for Buyable, 1 for Selected and 2 for Selectable, which the exact-text
// cases below pin down; renumbering the enum would change the meaning of existing saves.
constexpr auto Buyable = ItemState::Buyable;
constexpr auto Selected = ItemState::Selected;
constexpr auto Selectable = ItemState::Selectable;
const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD

// The brackets balance, so the result is valid JSON: nested(2) is "[[]]". At a depth of 100000, a
// parser that recursed once per level could run out of stack.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

// Failures show records as their stored texts.
void PrintTo(const GameData& data, std::ostream* out) { *out << toJson(data); }
// GoogleTest finds these overloads through the type of the argument, which is why they stand
// outside the unnamed namespace.
void PrintTo(const ItemStateSave& save, std::ostream* out) { *out << toJson(save); }
void PrintTo(const AchievementStateSave& save, std::ostream* out) { *out << toJson(save); }
void PrintTo(const AchievementDateSave& save, std::ostream* out) { *out << toJson(save); }

TEST(SaveRecords, writeTheStoredTextsExactly) {
    // The second record is filled by position, so its numbers follow the declaration order of the
    // members. Nearly all differ (only gold and language share 1), so swapped keys would show in
    // the text, and -12 covers the sign.
    struct Case { std::string written, expected; } cases[] = {
        {toJson(GameData{}),
         R"({"gold":0,"highscore":0,"maxspeed":0,"deaths":0,"playerName":"John Doe","highscoreGravityPower":0,)"
         R"("highscoreBouncePower":0,"highscoreImpulsePower":0,"highscoreLinePower":0,"highscoreJetpackPower":0,)"
         R"("highscoreCreatorPower":0,"highscoreInvinsiblePower":0,"highscoreTeleportationPower":0,"language":0,"countAch":0})"},
        {toJson(GameData{1, 2, 3, 4, "Zoé", 5, 6, 7, 8, 9, 10, 11, -12, 1, 13}),
         R"({"gold":1,"highscore":2,"maxspeed":3,"deaths":4,"playerName":"Zoé","highscoreGravityPower":5,)"
         R"("highscoreBouncePower":6,"highscoreImpulsePower":7,"highscoreLinePower":8,"highscoreJetpackPower":9,)"
         R"("highscoreCreatorPower":10,"highscoreInvinsiblePower":11,"highscoreTeleportationPower":-12,"language":1,"countAch":13})"},
        {toJson(ItemStateSave{{Selectable, Selected, Buyable}}), R"({"itemStates":[2,1,0]})"},
        {toJson(ItemStateSave{}), R"({"itemStates":[]})"},
        {toJson(AchievementStateSave{{true, false}}), R"({"achievementState":[true,false]})"},
        {toJson(AchievementDateSave{{"D", ""}}), R"({"achievementDate":["D",""]})"},
        // Only a load makes an empty entry; writing it keeps the position.
        {toJson(ItemStateSave{{Selected, std::nullopt}}), R"({"itemStates":[1,null]})"},
    };
    for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
}

TEST(SaveRecords, readBackWhatWasWrittenAndWriteItAgainUnchanged) {
    // The name holds a quote, a backslash and a tab, the characters that JSON must escape. Fields
    // not named here keep their defaults and have to survive the trip as well.
    const GameData data{.gold = 42, .deaths = 7, .playerName = "say \"hi\" \\ back\\\tslash", .language = 1, .countAch = 3};
    const std::string first = toJson(data);
    // Looking at the stored text itself catches a writer and a reader that make the same mistake
    // and so cancel each other out.
    EXPECT_NE(first.find(R"("playerName":"say \"hi\" \\ back\\\tslash",)"), std::string::npos) << first;
    const auto loaded = parseGameData(first);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, data);
    EXPECT_EQ(toJson(*loaded), first);

    // An empty entry is written as null and null is read back as an empty entry, so the list keeps
    // its length and order.
    const ItemStateSave items{{Selectable, Selected, Buyable, std::nullopt}};
    EXPECT_EQ(parseItemStateSave(toJson(items)), items);
    const AchievementStateSave flags{{true, false, std::nullopt}};
    EXPECT_EQ(parseAchievementStateSave(toJson(flags)), flags);
    // An empty date and a missing one are different values: "" must not come back as nullopt.
    const AchievementDateSave dates{{"12/03/2024", "", std::nullopt}};
    EXPECT_EQ(parseAchievementDateSave(toJson(dates)), dates);
}

TEST(SaveRecords, writeInvalidUtf8AsReplacementCharacters) {
    // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that the end of the string
    // cuts short. Each becomes one replacement character, so the loaded name is "ab" plus two of
    // them.
    const GameData data{.playerName = "ab\xFF\xC3"};
    std::string text;
    ASSERT_NO_THROW(text = toJson(data));
    EXPECT_TRUE(nlohmann::json::accept(text)) << text;
    ASSERT_TRUE(parseGameData(text));
    EXPECT_EQ(parseGameData(text)->playerName, "ab" + replacement + replacement);

    // 0x80 is a continuation byte with no lead byte before it, and it must not make the list
    // writer throw either.
    ASSERT_NO_THROW(text = toJson(AchievementDateSave{{"\x80"}}));
    EXPECT_EQ(text, R"({"achievementDate":[")" + replacement + R"("]})");
}

TEST(SaveRecords, readGameDataFromPartialAndOddTexts) {
    // Most field cases put a good "deaths":3 beside the bad value, to prove that only the bad
    // field is lost. 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits. An integer
    // beyond 64 bits costs just its field, but 1e400 fits no double and rejects the whole text.
    // The name literal is split after \xFF because the b would otherwise be read as another hex
    // digit.
    struct Case { const char* what; std::string text; std::optional<GameData> expected; } cases[] = {
        {"never saved", "0", std::nullopt},
        {"empty text", "", std::nullopt},
        {"garbage", "gold=12", std::nullopt},
        {"cut short", R"({"gold":12,"highscore":)", std::nullopt},
        {"trailing garbage", R"({"gold":12}x)", std::nullopt},
        {"array", "[1,2]", std::nullopt},
        {"string", R"("{\"gold\":12}")", std::nullopt},
        {"null", "null", std::nullopt},
        {"empty object", "{}", GameData{}},
        {"missing fields", R"({"gold":12,"playerName":"Ann"})", GameData{.gold = 12, .playerName = "Ann"}},
        {"extra keys", R"({"bonus":1,"gold":12,"more":{"x":[1,{"y":null}]}})", GameData{.gold = 12}},
        {"keys in another order", R"({"countAch":2,"gold":12})", GameData{.gold = 12, .countAch = 2}},
        {"int as string", R"({"gold":"12","deaths":3})", GameData{.deaths = 3}},
        {"float for int", R"({"gold":5.0,"deaths":3})", GameData{.deaths = 3}},
        {"null for int", R"({"gold":null,"deaths":3})", GameData{.deaths = 3}},
        {"bool for int", R"({"gold":true,"deaths":3})", GameData{.deaths = 3}},
        {"array for int", R"({"gold":[12],"deaths":3})", GameData{.deaths = 3}},
        {"int for name", R"({"playerName":5,"deaths":3})", GameData{.deaths = 3}},
        {"null name", R"({"playerName":null})", GameData{}},
        {"empty name", R"({"playerName":""})", GameData{.playerName = ""}},
        {"32-bit limits", R"({"gold":2147483647,"deaths":-2147483648})", GameData{.gold = INT_MAX, .deaths = INT_MIN}},
        {"above 32 bits", R"({"gold":2147483648,"deaths":3})", GameData{.deaths = 3}},
        {"below 32 bits", R"({"gold":-2147483649,"deaths":3})", GameData{.deaths = 3}},
        {"wraps to 1 in 32 bits", R"({"gold":4294967297,"deaths":3})", GameData{.deaths = 3}},
        {"beyond 64 bits", R"({"gold":99999999999999999999999,"deaths":3})", GameData{.deaths = 3}},
        {"beyond double range", R"({"gold":1e400,"deaths":3})", std::nullopt},
        {"deep nesting in a field", R"({"deaths":3,"gold":)" + nested(100000) + "}", GameData{.deaths = 3}},
        {"deep nesting left open", R"({"gold":)" + std::string(100000, '['), std::nullopt},
        {"invalid UTF-8 in the name", "{\"playerName\":\"a\xFF" "b\",\"gold\":7}",
         GameData{.gold = 7, .playerName = "a" + replacement + "b"}},
        {"invalid UTF-8 in a key", "{\"go\xC3ld\":7,\"deaths\":3}", GameData{.deaths = 3}},
        {"invalid UTF-8 outside strings", "{\"gold\":7\xFF}", std::nullopt},
    };
    for (const auto& [what, text, expected] : cases) {
        // Declared outside the macro, because ASSERT_NO_THROW runs its statement in an inner block
        // and the result is needed afterwards.
        std::optional<GameData> loaded;
        ASSERT_NO_THROW(loaded = parseGameData(text)) << what;
        EXPECT_EQ(loaded, expected) << what;
    }
}

TEST(SaveRecords, readItemStatesFromOddTexts) {
    // A missing or mistyped list gives an empty record, not nullopt. In the long case nine entries
    // are unusable and the 2 still lands at index 9; 4294967297 must not wrap to 1 and pass for
    // Selected.
    struct Case { const char* what; std::string text; std::optional<ItemStateSave> expected; } cases[] = {
        {"never saved", "0", std::nullopt},
        {"empty text", "", std::nullopt},
        {"garbage", "[2,1,0", std::nullopt},
        {"bare array", "[2,1,0]", std::nullopt},
        {"saved states", R"({"itemStates":[2,1,0]})", ItemStateSave{{Selectable, Selected, Buyable}}},
        {"missing field", R"({"other":[1]})", ItemStateSave{}},
        {"not an array", R"({"itemStates":1})", ItemStateSave{}},
        {"unusable entries keep their position",
         R"({"itemStates":[3,-1,"1",1.0,null,true,[1],{"a":1},4294967297,2]})",
         ItemStateSave{{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, Selectable}}},
        {"deep nesting in an entry", R"({"itemStates":[1,)" + nested(100000) + "]}", ItemStateSave{{Selected, std::nullopt}}},
    };
    for (const auto& [what, text, expected] : cases) {
        std::optional<ItemStateSave> loaded;
        ASSERT_NO_THROW(loaded = parseItemStateSave(text)) << what;
        EXPECT_EQ(loaded, expected) << what;
    }
}

TEST(SaveRecords, readAchievementsFromOddTexts) {
    // Flags are strict: 1 and "true" are not taken for true. The last text has only the other
    // record's key, so the list stays empty although the object is valid.
    struct StateCase { std::string text; std::optional<AchievementStateSave> expected; } stateCases[] = {
        {"0", std::nullopt},
        {R"({"achievementState":[true,false]})", AchievementStateSave{{true, false}}},
        {R"({"achievementState":[1,"true",null,false]})", AchievementStateSave{{std::nullopt, std::nullopt, std::nullopt, false}}},
        {R"({"achievementDate":[true]})", AchievementStateSave{}},
    };
    for (const auto& [text, expected] : stateCases) EXPECT_EQ(parseAchievementStateSave(text), expected) << text;

    // A string with invalid UTF-8 is still a usable date, repaired with the replacement character,
    // whereas a number, null or an array leaves an empty entry.
    struct DateCase { std::string text; std::optional<AchievementDateSave> expected; } dateCases[] = {
        {"", std::nullopt},
        {R"({"achievementDate":["D",""]})", AchievementDateSave{{"D", ""}}},
        {"{\"achievementDate\":[5,null,\"\xFF\",[\"D\"]]}",
         AchievementDateSave{{std::nullopt, std::nullopt, replacement, std::nullopt}}},
        {R"({"achievementDate":"D"})", AchievementDateSave{}},
    };
    for (const auto& [text, expected] : dateCases) EXPECT_EQ(parseAchievementDateSave(text), expected) << text;
}
