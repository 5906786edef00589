// The bot's own folder: new and private each time, and gone with everything in it afterwards.

#include "autoplay/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

TEST(ScratchFolder, isFreshPrivateAndRemovedWithItsContents) {
    fs::path first, second;
    {
        ScratchFolder a, b;
        first = a.path();
        second = b.path();
        EXPECT_NE(first, second);
        ASSERT_TRUE(fs::is_directory(first));
        EXPECT_TRUE(fs::is_empty(first));
        EXPECT_EQ(fs::status(first).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
        fs::create_directories(first / "nested");
        std::ofstream(first / "nested" / "prefs.json") << "{}\n";
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}
