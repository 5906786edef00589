/*
 * Turns the progress record into JSON text and back, and finds the best-score field that belongs
 * to a ball's name. The list in forEachField drives the description, the writer and the parser
 * alike, so a field added there reaches all three. Parsing starts from a default record and
 * overwrites only what the text holds in usable form.
 */
#include "progress/GameData.h"

#include "platform/Describe.h"
#include "progress/SaveRecords.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace {

// The saved fields once, in declaration order; visit(name, member) is called for each.
template <class Visit> void forEachField(Visit&& visit) {
    // The strings are keys in text already stored for players: after a rename the old key counts
    // as unknown and the field falls back to its default.
    visit("gold", &GameData::gold);
    visit("highscore", &GameData::highscore);
    visit("maxspeed", &GameData::maxspeed);
    visit("deaths", &GameData::deaths);
    visit("playerName", &GameData::playerName);
    visit("highscoreGravityPower", &GameData::highscoreGravityPower);
    visit("highscoreBouncePower", &GameData::highscoreBouncePower);
    visit("highscoreImpulsePower", &GameData::highscoreImpulsePower);
    visit("highscoreLinePower", &GameData::highscoreLinePower);
    visit("highscoreJetpackPower", &GameData::highscoreJetpackPower);
    visit("highscoreCreatorPower", &GameData::highscoreCreatorPower);
    visit("highscoreInvinsiblePower", &GameData::highscoreInvinsiblePower);
    visit("highscoreTeleportationPower", &GameData::highscoreTeleportationPower);
    visit("language", &GameData::language);
    visit("countAch", &GameData::countAch);
}

// A field is replaced only by a saved value of its own type; anything else leaves the default.
void readField(const nlohmann::json& value, int& field) {
    // 42 is taken; 4.2, "42" in quotes and 3000000000, which exceeds a 32-bit int, leave the field
    // alone.
    if (const auto n = savedjson::asInt(value)) field = *n;
}

void readField(const nlohmann::json& value, std::string& field) {
    if (value.is_string()) field = value.get<std::string>();
}

}  // namespace

void GameData::describe(Describe<GameData>& d) {
    forEachField([&](const char* name, auto member) { d.field(name, member); });
}

std::string toJson(const GameData& data) {
    // The ordered type keeps insertion order, here that of forEachField; plain nlohmann::json
    // would sort the keys by name.
    nlohmann::ordered_json record;
    forEachField([&](const char* name, auto member) { record[name] = data.*member; });
    return savedjson::write(record);
}

std::optional<GameData> parseGameData(const std::string& text) {
    const auto record = savedjson::readObject(text);
    if (!record) return std::nullopt;
    GameData data;
    forEachField([&](const char* name, auto member) {
        const auto value = record->find(name);
        if (value != record->end()) readField(*value, data.*member);
    });
    return data;
}

int GameData::*ballRecordField(std::string_view ballName) {
    static constexpr std::pair<std::string_view, int GameData::*> kBallRecords[] = {
        {"Zei", &GameData::highscoreGravityPower},       {"Babushka", &GameData::highscoreLinePower},
        {"LightStorm", &GameData::highscoreImpulsePower}, {"Bambata", &GameData::highscoreBouncePower},
        {"Kushage", &GameData::highscoreTeleportationPower}, {"Romulan", &GameData::highscoreCreatorPower},
        {"JahwisJoy", &GameData::highscoreInvinsiblePower}, {"MobyDick", &GameData::highscoreJetpackPower},
    };
    // The match is exact and case-sensitive: "Zei" gives a field, "zei" gives nullptr, so test the
    // result before applying it to a record.
    for (const auto& [name, field] : kBallRecords)
        if (name == ballName) return field;
    return nullptr;
}
