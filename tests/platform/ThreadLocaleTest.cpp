// A worker holding a ThreadLocale reads and writes numbers the C way while the process runs in
// a locale with a decimal comma (as SDL's X11 start sets it for a moment).
#include "platform/ThreadLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// A French locale made for the test in its own folder (the machine may have none installed);
// empty when it cannot be made.
std::string frenchLocale() {
    const auto folder = std::filesystem::temp_directory_path() / ("inkroll-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string command = "localedef -i fr_FR -f UTF-8 " + (folder / "fr_FR.UTF-8").string() + " >/dev/null 2>&1";
    std::system(command.c_str());  // its status counts warnings too: the files made are what tells
    if (!std::filesystem::exists(folder / "fr_FR.UTF-8" / "LC_NUMERIC")) return "";
    setenv("LOCPATH", folder.string().c_str(), 1);
    return "fr_FR.UTF-8";
}

struct Numbers {
    double read = 0;
    std::string written;
};

Numbers numbersOnAWorker(bool ownLocale) {
    Numbers seen;
    std::thread([&] {
        std::optional<ThreadLocale> c;
        if (ownLocale) c.emplace();
        seen.read = std::strtod("0.5", nullptr);
        char text[32];
        std::snprintf(text, sizeof text, "%g", 0.25);
        seen.written = text;
    }).join();
    return seen;
}

}  // namespace

TEST(ThreadLocale, aWorkerKeepsTheDecimalPointWhileTheProcessUsesAComma) {
    const std::string french = frenchLocale();
    if (french.empty() || !std::setlocale(LC_ALL, french.c_str())) GTEST_SKIP() << "no French locale could be made";
    struct Case { bool ownLocale; double read; const char* written; } cases[] = {
        {true, 0.5, "0.25"},
        {false, 0, "0,25"},  // without one the worker follows the process: "0.5" reads as 0
    };
    for (const Case& c : cases) {
        const Numbers seen = numbersOnAWorker(c.ownLocale);
        EXPECT_EQ(seen.read, c.read) << c.ownLocale;
        EXPECT_EQ(seen.written, c.written) << c.ownLocale;
    }
    std::setlocale(LC_ALL, "C");
    const Numbers after = numbersOnAWorker(false);
    EXPECT_EQ(after.read, 0.5);
    std::filesystem::remove_all(std::getenv("LOCPATH"));
    unsetenv("LOCPATH");
}
