/*
 * Turns the score service's JSON text into typed rows, all or nothing: one bad row rejects the
 * whole reply, so callers never see a partial list.
 */
#include "meta/ScoreData.h"

#include <nlohmann/json.hpp>

std::optional<ScoresData> ScoresData::read(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which fails the is_object test
    // below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("data") || !j["data"].is_array()) return std::nullopt;
    ScoresData out;
    for (const nlohmann::json& row : j["data"]) {
        if (!row.is_object()) return std::nullopt;
        const auto name = row.find("name"), score = row.find("score"), ball = row.find("ball_name");
        if (name == row.end() || !name->is_string() || ball == row.end() || !ball->is_string() || score == row.end() ||
            !score->is_number_integer())
            return std::nullopt;
        // Read wide first, so that 3000000000 is refused instead of being cut down to an int.
        const auto value = score->get<long long>();
        if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        out.data.push_back({name->get<std::string>(), static_cast<int>(value), ball->get<std::string>()});
    }
    return out;
}
