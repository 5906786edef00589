// Each saved record's reader on any text: a record read is written and read back the same, and
// its writer's text is valid UTF-8 JSON.

#include "progress/GameData.h"
#include "progress/SaveRecords.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <class Parse> void roundTrip(const std::string& text, Parse parse) {
    const auto record = parse(text);
    if (!record) return;
    const std::string written = toJson(*record);
    if (parse(written) != record) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    roundTrip(text, parseGameData);
    roundTrip(text, parseItemStateSave);
    roundTrip(text, parseAchievementStateSave);
    roundTrip(text, parseAchievementDateSave);
    return 0;
}
