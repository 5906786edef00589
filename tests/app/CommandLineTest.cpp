// The program refuses numbers on its command line that it cannot use, naming the option, before
// it opens anything.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A status of -1 stands for a program that could not be started or did not exit normally, such as
// one killed by a signal.
struct Outcome {
    int status = -1;
    std::string said;  // stdout and stderr
};

Outcome run(const std::string& arguments) {
    // A folder of this test process's own: the game takes a lock on its data folder.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("inkroll-command-line-" + std::to_string(::getpid()));
    // The arguments go in unquoted so that the shell splits them into words. Redirecting stderr
    // into stdout lets the one pipe capture error messages too.
    const std::string command =
        std::string(INKROLL_BINARY) + " --headless --data-dir " + data.string() + " " + arguments + " 2>&1";
    Outcome outcome;
    FILE* out = popen(command.c_str(), "r");
    char buf[4096];
    while (out && std::fgets(buf, sizeof buf, out)) outcome.said += buf;
    // pclose waits for the program to end and returns a wait status, not an exit code, hence the
    // macros on the next line. The folder is removed after this, once the game has stopped using
    // it.
    const int status = out ? pclose(out) : -1;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(data);
    return outcome;
}

}  // namespace

TEST(CommandLine, refusesNumbersOutOfRangeNamingTheOption) {
    // The ranges are spelled as the program prints them, with six significant digits: 4294967295
    // appears as 4.29497e+09.
    const struct {
        const char* arguments;
        const char* option;
        const char* range;
    } cases[] = {
        {"--autoplay --seconds -5", "--seconds", "0.001 to 100000"},
        {"--autoplay --seconds 0", "--seconds", "0.001 to 100000"},
        {"--autoplay --seconds nan", "--seconds", "0.001 to 100000"},
        {"--autoplay --seconds inf", "--seconds", "0.001 to 100000"},
        {"--autoplay --seconds 1e30", "--seconds", "0.001 to 100000"},
        {"--frames -5", "--frames", "0 to 1e+07"},
        {"--frames 99999999999", "--frames", "0 to 1e+07"},
        {"--size 0 0", "--size", "1 to 16384"},
        {"--size 640 -1", "--size", "1 to 16384"},
        {"--size 100000 720", "--size", "1 to 16384"},
        {"--seed -1", "--seed", "0 to 4.29497e+09"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run(c.arguments);
        // A crash would satisfy this check as well, so the two checks on the message are what show
        // a deliberate refusal.
        EXPECT_NE(outcome.status, 0) << c.arguments;
        EXPECT_NE(outcome.said.find(c.option), std::string::npos) << c.arguments << ": " << outcome.said;
        EXPECT_NE(outcome.said.find(std::string("must be a number from ") + c.range), std::string::npos)
            << c.arguments << ": " << outcome.said;
    }
}

TEST(CommandLine, acceptsTheEndsOfEachRange) {
    EXPECT_EQ(run("--frames 0").status, 0);
    // One run covers both ends of the size range, 1 and 16384, and the largest 32-bit seed, 2^32 -
    // 1. Two frames keep it short.
    EXPECT_EQ(run("--frames 2 --size 1 16384 --seed 4294967295").status, 0);
}

// A benchmark run given no data folder plays on a throwaway store: the player's saved progress
// (found through HOME or XDG_DATA_HOME) is neither made nor changed, and nothing is left behind.
TEST(CommandLine, benchmarkWithoutDataFolderLeavesThePlayersProgressAlone) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("inkroll-bench-store-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind, which would otherwise
    // show up as leftover files below.
    fs::remove_all(root);
    const fs::path home = root / "home", dataHome = root / "xdg", temp = root / "tmp";
    for (const fs::path& p : {home, dataHome / "inkroll", temp}) fs::create_directories(p);
    // The value of gameData is itself JSON text inside a JSON string, hence the double escaping.
    const std::string saved = "{\n  \"gameData\": \"{\\\"gold\\\":77}\"\n}\n";
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before the game starts.
    std::ofstream(dataHome / "inkroll" / "prefs.json") << saved;
    // Assignments in front of the command apply to the launched program alone; the test's own
    // environment stays unchanged.
    const std::string environment = "HOME=" + home.string() + " XDG_DATA_HOME=" + dataHome.string() + " TMPDIR=" + temp.string();
    const std::string command =
        environment + " " + INKROLL_BINARY + " --headless --autoplay --seconds 20 --seed 2 2>&1";
    std::string said;
    FILE* out = popen(command.c_str(), "r");
    char buf[4096];
    while (out && std::fgets(buf, sizeof buf, out)) said += buf;
    const int status = out ? pclose(out) : -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    // Looks for a key of the printed report, so a run that exits with 0 without reporting still
    // fails.
    EXPECT_NE(said.find("\"frameMicros\""), std::string::npos) << said;

    std::ifstream in(dataHome / "inkroll" / "prefs.json");
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compares the file byte for byte. A deleted file reads as an empty string and fails too.
    EXPECT_EQ(after, saved);
    std::vector<std::string> left;
    for (const fs::path& folder : {dataHome / "inkroll", home, temp})
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename() != "prefs.json") left.push_back(entry.path().string());
    // The message is evaluated on failure alone, so front() is not called on an empty vector.
    EXPECT_TRUE(left.empty()) << left.front();
    fs::remove_all(root);
}
