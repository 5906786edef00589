#pragma once
// Reading JSON files that the game did not write itself (content, scenarios, the store, the
// project settings): only regular files, opened without blocking, and a nesting bound, so a
// hostile or broken file gives a clear message instead of a hang or a stack overflow.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

// The bytes of the file at path. A FIFO, a device or a folder is refused before it is read, so
// opening one never stalls the program.
struct FileRead {
    std::optional<std::string> text;  // nullopt when it could not be read
    std::string why;                  // then: the system's error, or "not a regular file"
    bool missing = false;             // then: the file does not exist
};
FileRead readRegularFile(const std::filesystem::path& path);

// Deeper nesting than this is refused: every reader and writer of JSON values recurses per level.
inline constexpr int maxJsonDepth = 200;

struct JsonTextError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses text as one JSON value; throws JsonTextError ("not valid JSON: ...", also for a number
// beyond the range of a double, "nested deeper than 200 levels").
nlohmann::json parseJsonText(const std::string& text);
nlohmann::ordered_json parseOrderedJsonText(const std::string& text);

// The text with U+FFFD in place of each ill-formed UTF-8 sequence.
std::string withValidUtf8(const std::string& text);
