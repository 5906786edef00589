#pragma once
// The saved shop item states and achievements, and the JSON rules every saved record follows.

#include "progress/ItemState.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

// The saved arrays hold one entry per catalogue item or achievement, by position. An empty entry
// stands for a saved value that could not be used (for item states: anything but the numbers 0,
// 1 and 2), so the loader keeps the designer value at that position, as it does for positions
// past the end of a short array. Only loading makes empty entries; one is written as null.

// Under "lineItemStates" and "ballItemStates".
struct ItemStateSave {
    std::vector<std::optional<ItemState>> itemStates;
    bool operator==(const ItemStateSave&) const = default;
};

// Under "achievementsState": the `succeeded` flags.
struct AchievementStateSave {
    std::vector<std::optional<bool>> achievementState;
    bool operator==(const AchievementStateSave&) const = default;
};

// Under "achievementsDate": the `datetime` texts.
struct AchievementDateSave {
    std::vector<std::optional<std::string>> achievementDate;
    bool operator==(const AchievementDateSave&) const = default;
};

// Compact JSON texts, e.g. {"itemStates":[2,1,0]}.
std::string toJson(const ItemStateSave& save);
std::string toJson(const AchievementStateSave& save);
std::string toJson(const AchievementDateSave& save);

// nullopt when the text is not a JSON object: never saved. A missing or non-array field reads
// as an empty array.
std::optional<ItemStateSave> parseItemStateSave(const std::string& text);
std::optional<AchievementStateSave> parseAchievementStateSave(const std::string& text);
std::optional<AchievementDateSave> parseAchievementDateSave(const std::string& text);

// Shared by the record parsers and writers.
namespace savedjson {

// The text as a JSON object, or nullopt. Invalid UTF-8 inside the text is read as U+FFFD first,
// so one bad byte in a name does not cost the whole record.
std::optional<nlohmann::json> readObject(const std::string& text);

// A number that fits a 32-bit int exactly, or nullopt (floats, bools and null included).
std::optional<int> asInt(const nlohmann::json& value);

// Compact text of a record; invalid UTF-8 in its strings is written as U+FFFD.
std::string write(const nlohmann::ordered_json& record);

}  // namespace savedjson
