/*
 * Keeps named times, measured from one clock reading taken during static initialisation, in a list
 * sorted as entries arrive, so printing just walks the times, then the figures, then adds peak
 * memory read at that moment.
 */
#include "platform/StartupReport.h"

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

const auto kProgramStart = std::chrono::steady_clock::now();

double peakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

double rounded(double value) { return std::round(value * 10) / 10; }

}  // namespace

void StartupReport::mark(const std::string& step) { markAt(step, std::chrono::steady_clock::now()); }

void StartupReport::markAt(const std::string& step, std::chrono::steady_clock::time_point when) {
    if (has(step)) return;
    const double ms = std::chrono::duration<double, std::milli>(when - kProgramStart).count();
    // Inserting before the first strictly later time keeps ties in arrival order: 30 added to 10,
    // 30, 50 lands just before 50.
    const auto later = std::find_if(steps_.begin(), steps_.end(), [&](const auto& s) { return s.second > ms; });
    steps_.emplace(later, step, ms);
}

bool StartupReport::has(const std::string& step) const {
    return std::any_of(steps_.begin(), steps_.end(), [&](const auto& s) { return s.first == step; });
}

void StartupReport::figure(const std::string& name, double value) { figures_.emplace_back(name, value); }

std::string StartupReport::line() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [step, ms] : steps_) out[step + "Ms"] = rounded(ms);
    // Assignment by key means a figure recorded twice keeps its first place but prints its last
    // value.
    for (const auto& [name, value] : figures_) out[name] = rounded(value);
    out["peakMemoryMB"] = rounded(peakMemoryMB());
    return out.dump();
}
