#pragma once
// The rule every two-language text follows: language 1 picks the English text, 0 the French
// one, and any other value picks neither (the text stays as it was).

#include <string>

// The text for the language, or nullptr for a value that is neither language.
inline const std::string* inLanguage(int language, const std::string& french, const std::string& english) {
    if (language == 1) return &english;
    if (language == 0) return &french;
    return nullptr;
}
