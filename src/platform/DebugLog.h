#pragma once
// The debug log: one line at a time, for developers. The program sends it to stderr when asked
// (--debug-log) and nowhere otherwise; tests read it.

#include <functional>
#include <string>

struct DebugLog {
    std::function<void(const std::string&)> sink;  // none: lines are dropped

    void write(const std::string& line) const {
        if (sink) sink(line);
    }
};
