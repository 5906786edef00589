#include "platform/Prefs.h"
#include "progress/GameData.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <random>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#ifndef PREFS_CRASH_CHILD
#error "PREFS_CRASH_CHILD must name the prefs_crash_child executable"
#endif

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<fs::path> keptAside(const fs::path& folder) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) kept.push_back(entry.path());
    std::sort(kept.begin(), kept.end());
    return kept;
}

long lineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// Sets an environment variable for the life of the guard (nullptr: unset), then restores it.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvGuard() { previous ? ::setenv(name, previous->c_str(), 1) : ::unsetenv(name); }

private:
    const char* name;
    std::optional<std::string> previous;
};

class PrefsTest : public ::testing::Test {
protected:
    fs::path folder;  // fresh for each test

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "inkroll-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
};

}  // namespace

TEST_F(PrefsTest, keepsValuesAcrossInstances) {
    const fs::path store = folder / "missing" / "folders";
    const std::string odd = "say \"hi\"\n\\ é\t{}";
    {
        Prefs prefs(store);
        EXPECT_FALSE(prefs.has("gameData"));
        EXPECT_EQ(prefs.getString("gameData", "0"), "0");
        prefs.setString("gameData", R"({"gold":3})");
        prefs.setString("ballItemStates", "");
        prefs.setString("playerName", odd);
        prefs.setString("gameData", R"({"gold":4})");
        EXPECT_EQ(prefs.getString("gameData", "0"), R"({"gold":4})");
    }
    Prefs again(store);
    EXPECT_EQ(again.file(), store / "prefs.json");
    EXPECT_EQ(again.getString("gameData", "0"), R"({"gold":4})");
    EXPECT_TRUE(again.has("ballItemStates"));  // an empty text is a stored value
    EXPECT_EQ(again.getString("ballItemStates", "absent"), "");
    EXPECT_EQ(again.getString("playerName", ""), odd);
    EXPECT_FALSE(again.has("lineItemStates"));
    EXPECT_EQ(again.getString("lineItemStates", "0"), "0");

    // The file is the documented JSON object of strings, with no temporary left beside it.
    const auto onDisk = nlohmann::json::parse(readFile(again.file()));
    EXPECT_EQ(onDisk, (nlohmann::json{{"gameData", R"({"gold":4})"}, {"ballItemStates", ""}, {"playerName", odd}}));
    EXPECT_EQ(std::distance(fs::directory_iterator(store), fs::directory_iterator()), 1);
}

// The game's store writes on a worker: reads never wait, and flush() or the end of the store
// leaves the newest values on disk.
TEST_F(PrefsTest, writesBehindAndFlushesOnDemandAndAtTheEnd) {
    {
        Prefs prefs(folder, Prefs::Writes::Behind);
        for (int i = 0; i < 200; ++i) prefs.setString("gameData", std::to_string(i));
        EXPECT_EQ(prefs.getString("gameData", ""), "199");
        prefs.flush();
        EXPECT_EQ(Prefs(folder).getString("gameData", ""), "199");
        prefs.setString("gameData", "last");
        prefs.setString("playerName", "Ada");
    }
    const Prefs again(folder);
    EXPECT_EQ(again.getString("gameData", ""), "last");
    EXPECT_EQ(again.getString("playerName", ""), "Ada");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary left";
}

// A group of saves reaches the disk once, at its end, with every value of the group.
TEST_F(PrefsTest, aBatchWritesTheStoreOnceWhenItEnds) {
    Prefs prefs(folder);
    prefs.setString("gameData", "old");
    {
        Prefs::Batch outer(&prefs);
        prefs.setString("gameData", "new");
        {
            Prefs::Batch inner(&prefs);
            prefs.setString("ballItemStates", "{}");
        }
        EXPECT_EQ(prefs.getString("gameData", ""), "new") << "reads see the held-back values";
        EXPECT_EQ(Prefs(folder).getString("gameData", ""), "old") << "nothing on disk until the outer group ends";
    }
    Prefs again(folder);
    EXPECT_EQ(again.getString("gameData", ""), "new");
    EXPECT_EQ(again.getString("ballItemStates", ""), "{}");
    Prefs::Batch none(nullptr);  // no store: nothing to do
}

TEST_F(PrefsTest, keepsAnUnreadableFileAsideAndSaysSoOnce) {
    const std::string unreadable[] = {
        "{\"gameData\":\"{\\\"gold\\\":3}\"",  // cut short
        "",
        "garbage",
        R"(["gameData"])",
        R"({"gameData":5})",
        "{\"gameData\":\"\xFF\"}",
    };
    for (const std::string& contents : unreadable) {
        const fs::path store = folder / std::to_string(std::hash<std::string>{}(contents));
        fs::create_directories(store);
        writeFile(store / "prefs.json", contents);

        Prefs prefs(store);
        EXPECT_FALSE(prefs.has("gameData")) << contents;
        EXPECT_EQ(readFile(prefs.file()), contents) << "reading alone must not touch the file";

        ::testing::internal::CaptureStderr();
        prefs.setString("gameData", "new");
        prefs.setString("gameData", "newer");
        const std::string said = ::testing::internal::GetCapturedStderr();

        const auto kept = keptAside(store);
        ASSERT_EQ(kept.size(), 1u) << contents;
        EXPECT_EQ(readFile(kept[0]), contents);
        EXPECT_TRUE(std::regex_match(kept[0].filename().string(), std::regex(R"(prefs\.json\.corrupt-\d{8}-\d{6})")))
            << kept[0];
        EXPECT_EQ(lineCount(said), 1) << said;
        EXPECT_NE(said.find(kept[0].filename().string()), std::string::npos) << said;
        EXPECT_EQ(Prefs(store).getString("gameData", "0"), "newer");
    }

    // A second unreadable file never replaces one kept earlier, even within the same second.
    const fs::path store = folder / std::to_string(std::hash<std::string>{}(unreadable[0]));
    writeFile(store / "prefs.json", "again garbage");
    ::testing::internal::CaptureStderr();
    Prefs(store).setString("gameData", "newest");
    ::testing::internal::GetCapturedStderr();
    const auto kept = keptAside(store);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(readFile(kept[0]) + readFile(kept[1]), unreadable[0] + "again garbage");
}

TEST_F(PrefsTest, reportsEachWriteFailureOnceAndKeepsTheValues) {
    struct Case {
        const char* what;
        fs::path store;
        fs::path blocker;  // made before the writes, removed to let them through
        bool blockerIsFolder;
    } cases[] = {
        {"the store folder is a file", folder / "file" / "store", folder / "file", false},
        {"the temporary file is a folder", folder / "store", folder / "store" / "prefs.json.tmp", true},
    };
    for (const auto& [what, store, blocker, blockerIsFolder] : cases) {
        if (blockerIsFolder) fs::create_directories(blocker / "inside");
        else writeFile(blocker, "in the way");

        Prefs prefs(store);
        ::testing::internal::CaptureStderr();
        prefs.setString("a", "1");
        prefs.setString("b", "2");
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(said), 1) << what << ": " << said;
        EXPECT_EQ(prefs.getString("a", ""), "1") << what;
        EXPECT_EQ(prefs.getString("b", ""), "2") << what;

        // Once the way is clear, the next write stores everything held in memory.
        fs::remove_all(blocker);
        prefs.setString("c", "3");
        const Prefs again(store);
        EXPECT_EQ(again.getString("a", "") + again.getString("b", "") + again.getString("c", ""), "123") << what;
    }
}

TEST(PrefsFolder, followsXdgDataHomeThenHome) {
    struct Case { const char* dataHome; const char* home; fs::path expected; } cases[] = {
        {"/x/data", "/home/p", "/x/data/inkroll"},
        {"relative/data", "/home/p", "/home/p/.local/share/inkroll"},
        {"", "/home/p", "/home/p/.local/share/inkroll"},
        {nullptr, "/home/p", "/home/p/.local/share/inkroll"},
        {nullptr, nullptr, "inkroll"},
    };
    for (const auto& [dataHome, home, expected] : cases) {
        const EnvGuard xdg("XDG_DATA_HOME", dataHome), homeGuard("HOME", home);
        EXPECT_EQ(defaultDataFolder(), expected) << (dataHome ? dataHome : "(unset)");
    }
}

// The crash test: a child saves numbered records in a loop and is killed at random moments.
namespace {

// Same rule as in prefs_crash_child.cpp.
GameData crashRecord(int n) {
    return GameData{.gold = n, .highscore = n, .deaths = n, .playerName = std::string(4096, char('a' + n % 26))};
}

struct Child {
    pid_t pid = -1;
    int output = -1;  // read end of the child's stdout
};

Child startChild(const fs::path& folder) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::string program = PREFS_CRASH_CHILD, folderArg = folder.string();
    char* argv[] = {program.data(), folderArg.data(), nullptr};
    Child child;
    if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv, environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    child.output = pipeEnds[0];
    return child;
}

// Appends the child's output to out until it holds a full line (true) or the time is up or the
// child's output ends (false). Reading on while waiting keeps the pipe from filling up.
bool collect(int fd, std::string& out, std::chrono::microseconds time, bool stopAtLine) {
    const auto deadline = Clock::now() + time;
    while (!(stopAtLine && out.find('\n') != std::string::npos)) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd ready{fd, POLLIN, 0};
        const timespec wait{left / 1000000, (left % 1000000) * 1000};
        const int n = ::ppoll(&ready, 1, &wait, nullptr);
        if (n < 0 && errno != EINTR) return false;
        if (n <= 0) continue;
        char chunk[4096];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0) return false;
        out.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

void readToEnd(int fd, std::string& out) {
    char chunk[4096];
    ssize_t got;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0) out.append(chunk, static_cast<std::size_t>(got));
}

// The number on the last full line; fallback when there is none.
int lastNumber(const std::string& lines, int fallback) {
    std::istringstream fullLines(lines.substr(0, lines.rfind('\n') + 1));
    int last = fallback;
    for (int n; fullLines >> n;) last = n;
    return last;
}

}  // namespace

TEST_F(PrefsTest, aKillAtAnyMomentLeavesTheOldOrTheNewRecord) {
    const std::string otherRecord = R"({"itemStates":[2,1,0]})";
    Prefs(folder).setString("ballItemStates", otherRecord);
    std::mt19937 random(2024);  // the moments differ from run to run anyway: they race the child
    std::uniform_int_distribution<int> delay(0, 3000);  // microseconds after the child's first save

    int stored = 0;  // number of the record read back after the previous kill
    for (int kill = 0; kill < 200; ++kill) {
        const Child child = startChild(folder);
        ASSERT_GT(child.pid, 0) << "cannot start " << PREFS_CRASH_CHILD;
        std::string acks;
        // Kill only once the child is inside its saving loop, so the kill lands during a save.
        const bool saving = collect(child.output, acks, std::chrono::seconds(10), true);
        if (saving) collect(child.output, acks, std::chrono::microseconds(delay(random)), false);
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        readToEnd(child.output, acks);
        ::close(child.output);
        ASSERT_TRUE(saving) << "kill " << kill << ": the child never finished a save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill " << kill << ": the child ended by itself";
        ASSERT_EQ(std::stoi(acks), stored + 1) << "kill " << kill << ": the child did not go on from the stored record";

        // The last acknowledged record is the old one; the one being written when killed is the new one.
        const int acknowledged = lastNumber(acks, stored);
        const Prefs store(folder);
        const std::string text = store.getString("gameData", "0");
        const auto record = parseGameData(text);
        ASSERT_TRUE(record) << "kill " << kill << ": " << text.substr(0, 200);
        ASSERT_TRUE(record->gold == acknowledged || record->gold == acknowledged + 1)
            << "kill " << kill << ": read back " << record->gold << " after " << acknowledged << " was acknowledged";
        ASSERT_EQ(text, toJson(crashRecord(record->gold))) << "kill " << kill;
        ASSERT_EQ(store.getString("ballItemStates", ""), otherRecord) << "kill " << kill;
        ASSERT_TRUE(keptAside(folder).empty()) << "kill " << kill;
        stored = record->gold;
    }
}
