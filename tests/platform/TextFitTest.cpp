#include "platform/TextFit.h"

#include <gtest/gtest.h>

namespace {
// A font whose every character is half as wide as the font is tall.
float halfEm(const std::string& s, float sizePx) {
    float characters = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) characters += 1;
    return characters * sizePx * 0.5f;
}
std::string times(int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
}  // namespace

TEST(TextFit, shrinksToTheFloorThenCutsWithAnEllipsis) {
    struct Case {
        std::string text;
        float width;
        std::string shown;
        float size;
    } cases[] = {
        {"Lea", 400, "Lea", 32},                                   // fits as it is
        {"", 400, "", 32},
        {times(20, "a"), 320, times(20, "a"), 32},                 // exactly as wide
        {times(25, "a"), 320, times(25, "a"), 25},                 // shrinks just enough
        {times(32, "a"), 320, times(32, "a"), 20},                 // down to the floor, 60% of 32
        {times(40, "a"), 320, times(31, "a") + "\u2026", 20},      // at the floor, cut
        {times(40, "\u00e9"), 320, times(31, "\u00e9") + "\u2026", 20},  // never inside a character
        {times(30, "a") + " " + times(9, "b"), 320, times(30, "a") + "\u2026", 20},  // no space before the dots
        {"abc", 5, "\u2026", 20},                                  // nothing fits: the dots alone
    };
    for (const auto& c : cases) {
        const FittedText fit = fitText(c.text, c.width, 32, 0.6f, halfEm);
        EXPECT_EQ(fit.text, c.shown) << c.text << " in " << c.width;
        EXPECT_EQ(fit.sizePx, c.size) << c.text << " in " << c.width;
        if (!c.text.empty()) EXPECT_LE(halfEm(fit.text, fit.sizePx), std::max(c.width, halfEm("\u2026", fit.sizePx)));
    }
}
