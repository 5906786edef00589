#pragma once
// One leaderboard row and the score service's whole reply, as the service writes them in JSON:
// {"data": [{"name": "...", "score": 123, "ball_name": "Zei"}, ...]}.

#include <optional>
#include <string>
#include <vector>

struct ScoreData {
    std::string name;
    int score = 0;  // the distance reached
    std::string ball_name;
};

struct ScoresData {
    std::vector<ScoreData> data;  // in the order they are shown

    // The reply read as a list; nothing when it is not one (not JSON, a member missing or of
    // the wrong type, a score outside 32 bits).
    static std::optional<ScoresData> read(const std::string& text);
};
