/*
 * Turns the three posted texts into a row, or into the first reason to refuse them, testing
 * presence, name, score and ball in that order. The name is decoded by hand, which both validates
 * it and counts its code points for the length limit.
 */
#include "ScoreForm.h"

#include <array>
#include <charconv>

namespace scoreform {

bool isBallName(std::string_view name) {
    static constexpr std::array<std::string_view, 8> kBalls = {"Zei",      "Bambata", "LightStorm", "Babushka",
                                                               "MobyDick", "Romulan", "JahwisJoy",  "Kushage"};
    for (std::string_view b : kBalls)
        if (b == name) return true;
    return false;
}

bool isCleanUtf8(std::string_view text, std::size_t& characters) {
    characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char c = byte(i);
        std::size_t length;
        char32_t cp;
        if (c < 0x80) {
            length = 1, cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // C0 and C1 could only begin overlong two-byte forms, so leaving them out here means
            // the overlong test below needs only lengths 3 and 4.
            length = 2, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4, cp = c & 0x07;
        } else {
            return false;
        }
        // Comes before the continuation bytes are read, so a character cut short at the end is
        // refused without reading past the text.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
        if (overlong || surrogate || cp > 0x10FFFF || control) return false;
        i += length;
    }
    return true;
}

std::variant<ScoreRow, Refusal> check(const std::string* name, const std::string* score, const std::string* ballName) {
    if (!name || !score || !ballName) return Refusal{"expected the fields name, score and ball_name"};
    std::size_t characters = 0;
    if (!isCleanUtf8(*name, characters)) return Refusal{"name: not valid UTF-8 text"};
    if (characters == 0 || characters > kMaxNameCharacters)
        return Refusal{"name: 1 to " + std::to_string(kMaxNameCharacters) + " characters"};
    int value = 0;
    const char* end = score->data() + score->size();
    const auto [stop, ec] = std::from_chars(score->data(), end, value);
    // from_chars accepts a minus sign, so "-0" would otherwise pass as 0. Below, stop != end
    // refuses trailing text such as "12a", and ec reports a number too large for int.
    const bool digitsOnly = !score->empty() && (*score)[0] != '-' && (*score)[0] != '+';
    if (!digitsOnly || ec != std::errc() || stop != end || value < 0 || value > kMaxScore)
        return Refusal{"score: a whole number from 0 to " + std::to_string(kMaxScore)};
    if (!isBallName(*ballName)) return Refusal{"ball_name: not a ball of the game"};
    return ScoreRow{*name, value, *ballName};
}

}  // namespace scoreform
