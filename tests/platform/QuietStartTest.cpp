// A normal start keeps stderr quiet: no driver chatter, and when there is no sound device, one
// plain line saying so.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kSilent = "inkroll: no sound device found; the game runs without sound\n";

// Runs the program with the given arguments and returns what it wrote on stderr.
std::string stderrOf(const std::string& environment, const std::string& arguments, int& status) {
    // Its own folder per test and process: tests run side by side.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("inkroll-quiet-start-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string command = environment + " " + INKROLL_BINARY + " --data-dir " + (folder / "data").string() + " " +
                                arguments + " 2>&1 >/dev/null";
    std::string text;
    FILE* out = popen(command.c_str(), "r");
    std::array<char, 4096> buf{};
    while (out && std::fgets(buf.data(), buf.size(), out)) text += buf.data();
    status = out ? pclose(out) : -1;
    std::filesystem::remove_all(folder);
    return text;
}

TEST(QuietStart, aHeadlessStartPrintsNothing) {
    int status = -1;
    EXPECT_EQ(stderrOf("", "--headless --frames 30", status), "");
    EXPECT_EQ(status, 0);
}

TEST(QuietStart, aWindowedStartSaysOnceWhenItRunsSilent) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY; run the tests under xvfb-run -a";
    const auto shot =
        (std::filesystem::temp_directory_path() / ("inkroll-quiet-start-" + std::to_string(::getpid()) + ".png")).string();
    struct Case { const char* driver; bool mayHaveDevice; bool mayBeSilent; } cases[] = {
        {"dummy", true, false},         // a device that plays nowhere: nothing to say
        {"no-such-driver", false, true},  // no device: the one line
        {"alsa", true, true},           // a machine without a sound card: the one line, no ALSA chatter
    };
    for (const Case& c : cases) {
        int status = -1;
        const std::string err =
            stderrOf(std::string("SDL_AUDIODRIVER=") + c.driver, "--screenshot " + shot + " --frames 3", status);
        EXPECT_EQ(status, 0) << c.driver;
        const bool quiet = err.empty() && c.mayHaveDevice;
        const bool silentLine = err == kSilent && c.mayBeSilent;
        EXPECT_TRUE(quiet || silentLine) << c.driver << " wrote:\n" << err;
    }
    std::filesystem::remove(shot);
}

}  // namespace

// A template with a field no class has stops the start with the loader's message, in a window
// as without one (the window may already be open by then: the content is checked beside it),
// and also when no window can be opened.
TEST(QuietStart, aBrokenTemplateStopsTheStartWithItsMessageInAWindowToo) {
    namespace fs = std::filesystem;
    const fs::path content = fs::temp_directory_path() / ("inkroll-broken-content-" + std::to_string(::getpid()));
    fs::remove_all(content);
    fs::copy(INKROLL_CONTENT_DIR, content, fs::copy_options::recursive);
    {
        std::ofstream broken(content / "templates" / "Broken.json");
        broken << R"({"name": "Broken", "components": [{"class": "SpriteRenderer", "amountOfGlod": 3}]})";
    }
    const std::string message = "inkroll: " + (content / "templates" / "Broken.json").string() +
                                ": object \"Broken\", component SpriteRenderer: field \"amountOfGlod\": unknown field\n";
    struct Case { const char* what; const char* environment; const char* arguments; bool needsScreen; } cases[] = {
        {"headless", "", "--headless", false},
        {"in a window", "", "", true},
        // The window cannot open either: the content's fault is still the one said.
        {"without a screen", "DISPLAY=:9999 SDL_VIDEODRIVER=x11", "", false},
    };
    for (const Case& c : cases) {
        if (c.needsScreen && std::getenv("DISPLAY") == nullptr) continue;
        int status = -1;
        // Under the leak checker, a display that cannot open leaves a known libdbus allocation
        // whose suppression it would list on stderr.
        const std::string err = stderrOf(std::string("LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" "
                                                     "SDL_AUDIODRIVER=dummy ") + c.environment,
                                         std::string(c.arguments) + " --content " + content.string(), status);
        EXPECT_EQ(err, message) << c.what;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.what << ": " << status;
    }
    fs::remove_all(content);
}
