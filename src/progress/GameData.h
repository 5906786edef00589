#pragma once
// The player's progress record, saved under the store key "gameData".

#include <optional>
#include <string>
#include <string_view>

template <class T> class Describe;

// Fields in declaration order are the order of the saved JSON object; other components read and
// write them directly.
struct GameData {
    int gold = 0;       // gold owned
    int highscore = 0;  // best distance score of any run, world units
    int maxspeed = 0;   // best speed reached, floored
    int deaths = 0;     // runs ended by falling
    std::string playerName = "John Doe";  // sent with online scores, shown in the menu
    int highscoreGravityPower = 0;        // best score with the ball "Zei"
    int highscoreBouncePower = 0;         // with "Bambata"
    int highscoreImpulsePower = 0;        // with "LightStorm"
    int highscoreLinePower = 0;           // with "Babushka"
    int highscoreJetpackPower = 0;        // with "MobyDick"
    int highscoreCreatorPower = 0;        // with "Romulan"
    int highscoreInvinsiblePower = 0;     // with "JahwisJoy"
    int highscoreTeleportationPower = 0;  // with "Kushage"
    int language = 0;  // 0 French, 1 English
    int countAch = 0;  // achievements unlocked

    static void describe(Describe<GameData>& d);  // the same names, for content and scenarios
    bool operator==(const GameData&) const = default;
};

// The per-ball record of the ball of this name ("Zei" -> highscoreGravityPower, ...);
// nullptr for a name that has none.
int GameData::*ballRecordField(std::string_view ballName);

// The stored text: compact JSON, every field present, in declaration order. Invalid UTF-8 in
// the name is written as U+FFFD, so saving never fails.
std::string toJson(const GameData& data);

// nullopt when the text is not a JSON object (a stored "0", an empty or broken text): the record
// was never saved. Otherwise a field that is missing or unusable (wrong type, not a 32-bit
// integer) keeps the default of a new record, and unknown keys are ignored.
std::optional<GameData> parseGameData(const std::string& text);
