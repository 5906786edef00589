#pragma once
// The title message that types itself out, one character every 0.035 s of real time, in the
// player's language. The first title screen after the program starts greets the player by name;
// every later one draws a message: the speed record, the deaths, a designer's message, or one
// chosen by the player's progress. The last character is never typed: every message ends with
// a space.

#include "platform/Component.h"
#include "platform/Describe.h"

#include <string>

class GameManager;
class Text;
struct GameData;

class LetterApparition final : public Component {
public:
    // French / English pairs set by the designer; Random1, Random5 and Welcome are built here.
    std::string frStrName, enStrName;          // the name is still "John Doe"
    std::string frStrFirst, enStrFirst;        // no best distance yet
    std::string frStrDeath, enStrDeath;        // exactly 1000 deaths
    std::string frStrGold, enStrGold;          // 100000 gold or more
    std::string frStr100000, enStr100000;      // best distance below 100000
    std::string frStr200000, enStr200000;      // the starting pair, and every distance no other band holds
    std::string frStr300000, enStr300000;      // 300000 .. 500000
    std::string frStr500000, enStr500000;      // 500000 .. 700000
    std::string frStr1000000, enStr1000000;    // 700000 .. 1000000
    std::string frStrEnd, enStrEnd;            // above 1000000
    std::string frStrRandom1, enStrRandom1;    // the speed record
    std::string frStrRandom2, enStrRandom2, frStrRandom3, enStrRandom3, frStrRandom4, enStrRandom4;
    std::string frStrRandom5, enStrRandom5;    // the deaths
    std::string frStrWelcome, enStrWelcome;    // the greeting

    std::string frStr, enStr;  // the chosen pair
    std::string currentText;   // typed so far
    GameData* gameData = nullptr;
    GameManager* gm = nullptr;

    static constexpr float kLetterSeconds = 0.035f;  // real time per character

    static void describe(Describe<LetterApparition>& d);
    void Start() override;

    // The pair chosen by the player's progress, by the first rule that holds.
    void chooseProgressMessage(const GameData& data);
    // The first `count` characters (not bytes) of a UTF-8 text.
    static std::string firstCharacters(const std::string& utf8, std::size_t count);
    static std::size_t characterCount(const std::string& utf8);

    // The pair of a draw from 0 to 6: speed record, three designer messages, deaths, progress.
    void chooseRandomMessage(int draw);

private:
    void choose(const std::string& fr, const std::string& en);
    Routine type(std::string message);
    Text* label = nullptr;
};
