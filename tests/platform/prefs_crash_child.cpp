// Helper of the store's crash test: saves ever-growing game records until it is killed, as the
// game does (the store writes behind). It prints "saving", or "in use" when another program holds
// the folder, then the number of each record once it is on disk (or, in use, once it is set).
// Usage: prefs_crash_child FOLDER

#include "platform/Prefs.h"
#include "progress/GameData.h"

#include <cstdio>
#include <string>

namespace {

// Record number n; PrefsTest.cpp checks the stored texts against the same rule. The long name
// makes every save several kilobytes, so a torn write could not pass for a whole record.
GameData crashRecord(int n) {
    return GameData{.gold = n, .highscore = n, .deaths = n, .playerName = std::string(4096, char('a' + n % 26))};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_crash_child FOLDER\n");
        return 2;
    }
    Prefs prefs(argv[1], Prefs::Writes::Behind);
    // Go on from the record the last run left, so the test sees the numbers grow across kills.
    int n = parseGameData(prefs.getString("gameData", "0")).value_or(GameData{}).gold;
    std::printf("%s\n", prefs.saving() ? "saving" : "in use");
    for (;;) {
        ++n;
        prefs.setString("gameData", toJson(crashRecord(n)));
        prefs.flush();
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
