/*
 * Formats the current local date through a stream; if the system lacks the player's locale, the
 * stream keeps the one it was created with.
 */
#include "platform/LocalDate.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

std::string shortLocalDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream out;
    try {
        out.imbue(std::locale(""));  // the player's locale, where the system has it
    } catch (const std::runtime_error&) {
    }
    out << std::put_time(&local, "%x");
    return out.str();
}
