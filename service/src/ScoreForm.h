#pragma once
// What the service accepts: the names of the game's balls and the checks on a posted score.

#include "ScoreStore.h"

#include <string>
#include <string_view>
#include <variant>

namespace scoreform {

constexpr std::size_t kMaxNameCharacters = 32;
constexpr int kMaxScore = 2'000'000'000;  // well past any run, below the 32-bit limit

bool isBallName(std::string_view name);
// Valid UTF-8 (no overlong forms, no surrogates), without control characters.
bool isCleanUtf8(std::string_view text, std::size_t& characters);

// A posted form as a row to store, or the short reason it is refused.
struct Refusal {
    std::string reason;
};
// The three fields of a posted form, each null when absent.
std::variant<ScoreRow, Refusal> check(const std::string* name, const std::string* score, const std::string* ballName);

}  // namespace scoreform
