// The store's reader on any bytes: it either gives the values or says why it cannot, and what
// it gives is written and read back unchanged.

#include "platform/Prefs.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto values = Prefs::readText(text, why);
    if (!values) {
        if (why.empty()) std::abort();  // every refusal says why
        return 0;
    }
    // The writer's form of what was read is a store the reader takes back as it was.
    const std::string written = nlohmann::json(*values).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string again;
    if (Prefs::readText(written, again) != values) std::abort();
    return 0;
}
