#include "progress/SaveRecords.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

using nlohmann::json;
using nlohmann::ordered_json;

namespace savedjson {

std::optional<json> readObject(const std::string& text) {
    // The parser rejects a whole text for one ill-formed UTF-8 byte; the library's replacing
    // writer turns the text into a clean JSON string first, and reading that back gives the
    // text with U+FFFD in place of each bad sequence.
    const std::string quoted = json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    const std::string clean = json::parse(quoted).get<std::string>();
    // Read into a sorted object: fields are found by name, and key order does not matter here.
    json value = json::parse(clean, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) return std::nullopt;
    return value;
}

std::optional<int> asInt(const json& value) {
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(highest)) return static_cast<int>(n);
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= lowest && n <= highest) return static_cast<int>(n);
    }
    return std::nullopt;
}

std::string write(const ordered_json& record) {
    return record.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace savedjson

namespace {

template <class T, class ToJson>
std::string writeEntries(const char* key, const std::vector<std::optional<T>>& entries, ToJson toJsonValue) {
    ordered_json array = ordered_json::array();
    for (const auto& entry : entries) array.push_back(entry ? ordered_json(toJsonValue(*entry)) : ordered_json());
    ordered_json record;
    record[key] = std::move(array);
    return savedjson::write(record);
}

// Entries of the array under key, each read by fromJson (which yields nullopt for an unusable
// entry); an empty array when the field is missing or not an array.
template <class T, class FromJson>
std::optional<std::vector<std::optional<T>>> readEntries(const std::string& text, const char* key, FromJson fromJson) {
    const auto record = savedjson::readObject(text);
    if (!record) return std::nullopt;
    std::vector<std::optional<T>> entries;
    const auto field = record->find(key);
    if (field == record->end() || !field->is_array()) return entries;
    for (const json& entry : *field) entries.push_back(fromJson(entry));
    return entries;
}

std::optional<ItemState> readItemState(const json& entry) {
    const auto n = savedjson::asInt(entry);
    if (!n || *n < 0 || *n > 2) return std::nullopt;
    return static_cast<ItemState>(*n);
}

std::optional<bool> readBool(const json& entry) {
    if (!entry.is_boolean()) return std::nullopt;
    return entry.get<bool>();
}

std::optional<std::string> readString(const json& entry) {
    if (!entry.is_string()) return std::nullopt;
    return entry.get<std::string>();
}

}  // namespace

std::string toJson(const ItemStateSave& save) {
    return writeEntries("itemStates", save.itemStates, [](ItemState s) { return static_cast<int>(s); });
}

std::string toJson(const AchievementStateSave& save) {
    return writeEntries("achievementState", save.achievementState, [](bool b) { return b; });
}

std::string toJson(const AchievementDateSave& save) {
    return writeEntries("achievementDate", save.achievementDate, [](const std::string& s) { return s; });
}

std::optional<ItemStateSave> parseItemStateSave(const std::string& text) {
    auto entries = readEntries<ItemState>(text, "itemStates", readItemState);
    if (!entries) return std::nullopt;
    return ItemStateSave{std::move(*entries)};
}

std::optional<AchievementStateSave> parseAchievementStateSave(const std::string& text) {
    auto entries = readEntries<bool>(text, "achievementState", readBool);
    if (!entries) return std::nullopt;
    return AchievementStateSave{std::move(*entries)};
}

std::optional<AchievementDateSave> parseAchievementDateSave(const std::string& text) {
    auto entries = readEntries<std::string>(text, "achievementDate", readString);
    if (!entries) return std::nullopt;
    return AchievementDateSave{std::move(*entries)};
}
