#include "progress/GameData.h"

#include "progress/SaveRecords.h"

#include <nlohmann/json.hpp>

namespace {

// The saved fields once, in declaration order; visit(name, field) is called for each.
template <class Data, class Visit>
void forEachField(Data& data, Visit&& visit) {
    visit("gold", data.gold);
    visit("highscore", data.highscore);
    visit("maxspeed", data.maxspeed);
    visit("deaths", data.deaths);
    visit("playerName", data.playerName);
    visit("highscoreGravityPower", data.highscoreGravityPower);
    visit("highscoreBouncePower", data.highscoreBouncePower);
    visit("highscoreImpulsePower", data.highscoreImpulsePower);
    visit("highscoreLinePower", data.highscoreLinePower);
    visit("highscoreJetpackPower", data.highscoreJetpackPower);
    visit("highscoreCreatorPower", data.highscoreCreatorPower);
    visit("highscoreInvinsiblePower", data.highscoreInvinsiblePower);
    visit("highscoreTeleportationPower", data.highscoreTeleportationPower);
    visit("language", data.language);
    visit("countAch", data.countAch);
}

// A field is replaced only by a saved value of its own type; anything else leaves the default.
void readField(const nlohmann::json& value, int& field) {
    if (const auto n = savedjson::asInt(value)) field = *n;
}

void readField(const nlohmann::json& value, std::string& field) {
    if (value.is_string()) field = value.get<std::string>();
}

}  // namespace

std::string toJson(const GameData& data) {
    nlohmann::ordered_json record;
    forEachField(data, [&](const char* name, const auto& field) { record[name] = field; });
    return savedjson::write(record);
}

std::optional<GameData> parseGameData(const std::string& text) {
    const auto record = savedjson::readObject(text);
    if (!record) return std::nullopt;
    GameData data;
    forEachField(data, [&](const char* name, auto& field) {
        const auto value = record->find(name);
        if (value != record->end()) readField(*value, field);
    });
    return data;
}
