/*
 * Picks one French and English pair of messages at Start and lets a coroutine type the one for the
 * player's language into the Text. Start chooses between the greeting and a draw; a draw may build
 * a text from the saved data or hand over to the progress rules. Each path ends in choose(), which
 * fills frStr and enStr, so the choice must be complete before the routine starts. The character
 * helpers keep the typing from cutting a multi-byte UTF-8 letter in half.
 */
#include "menus/LetterApparition.h"

#include "hud/OwnComponent.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

#include <string>

void LetterApparition::describe(Describe<LetterApparition>& d) {
    using L = LetterApparition;
    // Random1, Random5 and Welcome are registered like the designer's texts, but the code
    // overwrites them before it shows them. The chosen pair itself is not registered.
    d.field("frStrName", &L::frStrName).field("enStrName", &L::enStrName)
        .field("frStrFirst", &L::frStrFirst).field("enStrFirst", &L::enStrFirst)
        .field("frStrDeath", &L::frStrDeath).field("enStrDeath", &L::enStrDeath)
        .field("frStrGold", &L::frStrGold).field("enStrGold", &L::enStrGold)
        .field("frStr100000", &L::frStr100000).field("enStr100000", &L::enStr100000)
        .field("frStr200000", &L::frStr200000).field("enStr200000", &L::enStr200000)
        .field("frStr300000", &L::frStr300000).field("enStr300000", &L::enStr300000)
        .field("frStr500000", &L::frStr500000).field("enStr500000", &L::enStr500000)
        .field("frStr1000000", &L::frStr1000000).field("enStr1000000", &L::enStr1000000)
        .field("frStrEnd", &L::frStrEnd).field("enStrEnd", &L::enStrEnd)
        .field("frStrRandom1", &L::frStrRandom1).field("enStrRandom1", &L::enStrRandom1)
        .field("frStrRandom2", &L::frStrRandom2).field("enStrRandom2", &L::enStrRandom2)
        .field("frStrRandom3", &L::frStrRandom3).field("enStrRandom3", &L::enStrRandom3)
        .field("frStrRandom4", &L::frStrRandom4).field("enStrRandom4", &L::enStrRandom4)
        .field("frStrRandom5", &L::frStrRandom5).field("enStrRandom5", &L::enStrRandom5)
        .field("frStrWelcome", &L::frStrWelcome).field("enStrWelcome", &L::enStrWelcome)
        .field("currentText", &L::currentText);
}

void LetterApparition::choose(const std::string& fr, const std::string& en) {
    frStr = fr;
    enStr = en;
}

void LetterApparition::Start() {
    label = &ownComponent<Text>(*this, "Text");
    choose(frStr200000, enStr200000);
    gm = &engine().require<GameManager>("GameManager");
    gameData = &gm->gameData;
    // The flag is false until the greeting has been chosen. Setting it here, on the kept
    // GameManager, is what sends later title screens to the draw.
    if (!gm->firstGame) {
        frStrWelcome = "Ravi de vous revoir " + gameData->playerName + " ";
        enStrWelcome = "Nice to see you again " + gameData->playerName + " ";
        choose(frStrWelcome, enStrWelcome);
        gm->firstGame = true;
    } else {
        chooseRandomMessage(engine().random.draw(0, 7));
    }
    // Any other language value starts no routine, so the label keeps the text it already had.
    if (gameData->language == 0) startRoutine(type(frStr));
    else if (gameData->language == 1) startRoutine(type(enStr));
}

void LetterApparition::chooseRandomMessage(int draw) {
    switch (draw) {
        case 0:
            // Built at the moment of the draw, so it carries the current record. The closing space
            // matters: type() never shows the last character, and without the space the "s" would
            // be lost.
            frStrRandom1 = "Ton record de vitesse est de " + std::to_string(gameData->maxspeed) + "m/s ";
            enStrRandom1 = "Your speed record is " + std::to_string(gameData->maxspeed) + "m/s ";
            choose(frStrRandom1, enStrRandom1);
            break;
        case 1: choose(frStrRandom2, enStrRandom2); break;
        case 2: choose(frStrRandom3, enStrRandom3); break;
        case 3: choose(frStrRandom4, enStrRandom4); break;
        case 4:
            frStrRandom5 = "Tu es mort " + std::to_string(gameData->deaths) + " fois ";
            enStrRandom5 = "You have died " + std::to_string(gameData->deaths) + " times ";
            choose(frStrRandom5, enStrRandom5);
            break;
        // Every draw outside 0 to 4 lands here, so 5 and 6 both give the progress message.
        default: chooseProgressMessage(*gameData); break;
    }
}

// The order decides when several rules hold: a player with no distance gets the First pair even at
// 1000 deaths, and 100000 gold hides all the distance bands. The bounds are strict, so a best of
// 250000, or of exactly 300000 or 500000, falls through to the 200000 pair, while 800000 takes the
// 1000000 pair.
void LetterApparition::chooseProgressMessage(const GameData& data) {
    const int best = data.highscore;
    if (data.playerName == "John Doe") choose(frStrName, enStrName);
    else if (best == 0) choose(frStrFirst, enStrFirst);
    else if (data.deaths == 1000) choose(frStrDeath, enStrDeath);
    else if (data.gold >= 100000) choose(frStrGold, enStrGold);
    else if (best > 0 && best < 100000) choose(frStr100000, enStr100000);
    else if (best > 300000 && best < 500000) choose(frStr300000, enStr300000);
    else if (best > 500000 && best < 700000) choose(frStr500000, enStr500000);
    else if (best > 700000 && best < 1000000) choose(frStr1000000, enStr1000000);
    else if (best > 1000000) choose(frStrEnd, enStrEnd);
    else choose(frStr200000, enStr200000);
}

namespace {
// In UTF-8 each byte after the first of a character has the top bits 10. For "é", bytes C3 A9, the
// mask gives C0 for the first and 80 for the second, so only A9 continues a character.
bool continuesCharacter(unsigned char byte) { return (byte & 0xC0) == 0x80; }
}  // namespace

std::size_t LetterApparition::characterCount(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char byte : utf8) n += continuesCharacter(byte) ? 0 : 1;
    return n;
}

// Stops at the lead byte of the character after the last one wanted, so the cut falls between
// characters. For "né!" and a count of 2, the bytes are 6E C3 A9 21: the loop stops at index 3 and
// returns "né". A count beyond the text returns it whole.
std::string LetterApparition::firstCharacters(const std::string& utf8, std::size_t count) {
    std::size_t end = 0, seen = 0;
    for (; end < utf8.size(); ++end) {
        // The order of the test matters: seen grows only on lead bytes, because && skips the
        // increment for the others.
        if (!continuesCharacter(static_cast<unsigned char>(utf8[end])) && seen++ == count) break;
    }
    return utf8.substr(0, end);
}

// Shows 0, 1, ... n - 1 characters: the last one never shows. Character i is due i * 0.035 s
// of real time after the start; a long frame types the characters it owes at once, so the
// whole text takes n * 0.035 s at any frame rate, paused or not.
Routine LetterApparition::type(std::string message) {
    // The message is a by-value parameter, so the coroutine keeps its own copy while it is
    // suspended. An empty message skips the loop and leaves the label as it was.
    const std::size_t n = characterCount(message);
    double elapsed = 0;
    for (std::size_t shown = 0; shown < n;) {
        currentText = firstCharacters(message, shown);
        label->text = currentText;
        do {
            co_await nextFrame();
            elapsed += engine().time.unscaledDeltaTime;
        } while (elapsed < static_cast<double>(shown + 1) * kLetterSeconds);
        // A stall past the end still leaves the text one character short, as typing it would.
        const auto due = static_cast<std::size_t>(elapsed / kLetterSeconds);
        // With n = 10, a stall that makes 14 characters due while 3 are shown gives 9, so the
        // nearly full text is still drawn. On the next pass shown + 1 equals n, so shown takes the
        // due value and the loop ends.
        shown = due >= n && shown + 1 < n ? n - 1 : due;
    }
}
