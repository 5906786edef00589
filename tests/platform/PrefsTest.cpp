#include "platform/Prefs.h"
#include "progress/GameData.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <random>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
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

// Names in the folder, sorted.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> storeOnly = {"prefs.json", "prefs.lock"};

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
    EXPECT_EQ(entries(store), storeOnly) << "no temporary left beside the store";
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
    EXPECT_EQ(entries(folder), storeOnly) << "no temporary left";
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
        std::string(300, '[') + std::string(300, ']'),  // nested too deep to be ours
        "77777.77e77777777",  // a number beyond the range of a double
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

// One bad byte costs one character: the rest of the store is read as it was.
TEST_F(PrefsTest, readsIllFormedUtf8AsReplacementCharacters) {
    writeFile(folder / "prefs.json", "{\"gameData\":\"{\\\"gold\\\":3}\",\"playerName\":\"A\xFF" "da\",\"k\xC3\":\"v\"}");
    const Prefs prefs(folder);
    EXPECT_EQ(prefs.getString("gameData", ""), R"({"gold":3})");
    EXPECT_EQ(prefs.getString("playerName", ""), "A\uFFFDda");
    EXPECT_EQ(prefs.getString("k\uFFFD", ""), "v");
}

// What stands at prefs.json but cannot be read as a file is moved aside as it is, and the
// message says why it could not be read. Opening a FIFO must not wait for a writer.
TEST_F(PrefsTest, keepsAsideWhatIsNotAFileAndSaysWhy) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& file);
        std::string why;
    } cases[] = {
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "not a regular file"},
        {"a folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }, "not a regular file"},
        {"a link to itself", [](const fs::path& file) { fs::create_symlink(file.filename(), file); }, std::strerror(ELOOP)},
    };
    for (const auto& [what, make, why] : cases) {
        const fs::path store = folder / what;
        fs::create_directories(store);
        make(store / "prefs.json");
        const auto type = fs::symlink_status(store / "prefs.json").type();

        Prefs prefs(store);
        EXPECT_FALSE(prefs.has("gameData")) << what;
        ::testing::internal::CaptureStderr();
        prefs.setString("gameData", "new");
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("could not be read (" + why + ")"), std::string::npos) << what << ": " << said;
        const auto kept = keptAside(store);
        ASSERT_EQ(kept.size(), 1u) << what;
        EXPECT_EQ(fs::symlink_status(kept[0]).type(), type) << what;
        EXPECT_EQ(Prefs(store).getString("gameData", ""), "new") << what;
    }
}

// The temporary file of each write is made under a new name and never through a link: what
// others left at the names of temporaries is neither written through nor in the way, and
// temporaries left by an interrupted write are cleared by the next holder of the folder.
TEST_F(PrefsTest, temporaryFilesAreNewAndNeverFollowLinks) {
    writeFile(folder / "victim", "untouched");
    fs::create_symlink(folder / "victim", folder / "prefs.json.tmp");
    fs::create_directories(folder / "prefs.json.tmp-folder" / "inside");
    writeFile(folder / "prefs.json.tmp-Ab12Cd", "left by a kill");
    fs::create_symlink(folder / "victim", folder / "prefs.json.tmp-link");
    {
        Prefs prefs(folder);
        prefs.setString("gameData", "1");
        prefs.setString("gameData", "2");
    }
    EXPECT_EQ(readFile(folder / "victim"), "untouched");
    EXPECT_EQ(Prefs(folder).getString("gameData", ""), "2");
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"prefs.json", "prefs.json.tmp", "prefs.json.tmp-folder", "prefs.lock", "victim"}));
}

// A second store on a folder that another holds reads it, says once that it is in use, and
// writes nothing; once the holder is gone, the folder is free again.
TEST_F(PrefsTest, aFolderInUseIsReadButNeverWritten) {
    auto holder = std::make_unique<Prefs>(folder, Prefs::Writes::Behind);
    holder->setString("gameData", "holder's");
    holder->flush();
    ::testing::internal::CaptureStderr();
    {
        Prefs second(folder, Prefs::Writes::Behind);
        EXPECT_FALSE(second.saving());
        EXPECT_EQ(second.getString("gameData", ""), "holder's");
        second.setString("gameData", "second's");
        second.keepAside("gameData");
        second.flush();
        EXPECT_EQ(second.getString("gameData", ""), "second's") << "values stay in memory";
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is in use by another game"), std::string::npos) << said;
    EXPECT_EQ(lineCount(said), 2) << "the notice at the start and the kept copy: " << said;
    EXPECT_TRUE(holder->saving());
    EXPECT_EQ(readFile(folder / "prefs.json"), "{\n  \"gameData\": \"holder's\"\n}\n");

    holder.reset();
    Prefs next(folder);
    EXPECT_TRUE(next.saving());
    next.setString("gameData", "next's");
    EXPECT_EQ(Prefs(folder).getString("gameData", ""), "next's");
}

TEST_F(PrefsTest, reportsEachWriteFailureOnceAndKeepsTheValues) {
    struct Case {
        const char* what;
        fs::path store;
        fs::path blocker;  // made before the writes, removed to let them through
        bool blockerIsFolder;
    } cases[] = {
        {"the store folder is a file", folder / "file" / "store", folder / "file", false},
        {"the lock file is a folder", folder / "store", folder / "store" / "prefs.lock", true},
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

Child startChild(const fs::path& folder, bool quiet = false) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = PREFS_CRASH_CHILD, folderArg = folder.string();
    char* argv[] = {program.data(), folderArg.data(), nullptr};
    Child child;
    if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv, environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    child.output = pipeEnds[0];
    return child;
}

// Appends the child's output to out until it holds `lines` full lines (true; 0: never) or the
// time is up or the child's output ends (false). Reading on while waiting keeps the pipe from
// filling up.
bool collect(int fd, std::string& out, std::chrono::microseconds time, long lines) {
    const auto deadline = Clock::now() + time;
    while (!(lines > 0 && lineCount(out) >= lines)) {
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

// The child's output: its first line says whether it saves, each further line is a number.
struct Acks {
    bool saving = false;
    int first = -1;  // the first number, -1 when there is none
    int last = -1;   // the number on the last full line
};

Acks readAcks(const std::string& lines) {
    std::istringstream fullLines(lines.substr(0, lines.rfind('\n') + 1));
    Acks acks;
    std::string role;
    std::getline(fullLines, role);
    acks.saving = role == "saving";
    for (int n; fullLines >> n;) {
        if (acks.first < 0) acks.first = n;
        acks.last = n;
    }
    return acks;
}

// Reads the store after a kill: the record is whole and is the last one the saving child
// acknowledged or the one after it; the other record and the folder are as they were.
void expectWholeRecord(const fs::path& folder, const Acks& saver, int stored, const std::string& otherRecord,
                       int kill, int& nowStored) {
    const int acknowledged = saver.last < 0 ? stored : saver.last;
    const Prefs store(folder);
    const std::string text = store.getString("gameData", "0");
    const auto record = parseGameData(text);
    ASSERT_TRUE(record) << "kill " << kill << ": " << text.substr(0, 200);
    ASSERT_TRUE(record->gold == acknowledged || record->gold == acknowledged + 1)
        << "kill " << kill << ": read back " << record->gold << " after " << acknowledged << " was acknowledged";
    ASSERT_EQ(text, toJson(crashRecord(record->gold))) << "kill " << kill;
    ASSERT_EQ(store.getString("ballItemStates", ""), otherRecord) << "kill " << kill;
    ASSERT_TRUE(keptAside(folder).empty()) << "kill " << kill;
    nowStored = record->gold;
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
        std::string output;
        // Kill only once the child is inside its saving loop, so the kill lands during a save.
        const bool saving = collect(child.output, output, std::chrono::seconds(10), 2);
        if (saving) collect(child.output, output, std::chrono::microseconds(delay(random)), 0);
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        readToEnd(child.output, output);
        ::close(child.output);
        ASSERT_TRUE(saving) << "kill " << kill << ": the child never finished a save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill " << kill << ": the child ended by itself";
        const Acks acks = readAcks(output);
        ASSERT_TRUE(acks.saving) << "kill " << kill << ": the folder was not free";
        ASSERT_EQ(acks.first, stored + 1) << "kill " << kill << ": the child did not go on from the stored record";
        expectWholeRecord(folder, acks, stored, otherRecord, kill, stored);
        if (HasFatalFailure()) return;
    }
}

// Two games on one folder, both killed at random moments: one of them holds the folder and
// saves, the other never writes, and the store is always the holder's old or new record.
TEST_F(PrefsTest, twoGamesOnOneFolderKilledLeaveTheHoldersRecord) {
    const std::string otherRecord = R"({"itemStates":[2,1,0]})";
    Prefs(folder).setString("ballItemStates", otherRecord);
    std::mt19937 random(77);
    std::uniform_int_distribution<int> delay(0, 3000);

    int stored = 0;
    for (int kill = 0; kill < 100; ++kill) {
        const Child games[2] = {startChild(folder, true), startChild(folder, true)};
        std::string outputs[2];
        bool running = true;
        for (int i = 0; i < 2; ++i)
            running = games[i].pid > 0 && collect(games[i].output, outputs[i], std::chrono::seconds(10), 2) && running;
        if (running)
            for (int i = 0; i < 2; ++i) collect(games[i].output, outputs[i], std::chrono::microseconds(delay(random) / 2), 0);
        const int first = kill % 2;  // which one is killed first
        for (int i : {first, 1 - first}) ::kill(games[i].pid, SIGKILL);
        Acks acks[2];
        for (int i = 0; i < 2; ++i) {
            ::waitpid(games[i].pid, nullptr, 0);
            readToEnd(games[i].output, outputs[i]);
            ::close(games[i].output);
            acks[i] = readAcks(outputs[i]);
        }
        ASSERT_TRUE(running) << "kill " << kill << ": a game never got going";
        ASSERT_NE(acks[0].saving, acks[1].saving) << "kill " << kill << ": exactly one of the two saves";
        const Acks& saver = acks[0].saving ? acks[0] : acks[1];
        ASSERT_EQ(saver.first, stored + 1) << "kill " << kill;
        expectWholeRecord(folder, saver, stored, otherRecord, kill, stored);
        if (HasFatalFailure()) return;
    }
    const Prefs last(folder);
    EXPECT_EQ(entries(folder), storeOnly) << "the next holder clears what the kills left";
}
