#pragma once
// Milliseconds from the program's start to each step of its start-up, and the peak memory, so
// that every change to the way in can be measured against the last. The clock starts while the
// program is initialised, before main; the loading of shared libraries before that is not in it.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

class StartupReport {
public:
    // Records the time of a step; a step already recorded keeps its first time.
    void mark(const std::string& step);
    // The same for a step reached earlier, or on another thread, at `when`.
    void markAt(const std::string& step, std::chrono::steady_clock::time_point when);
    bool has(const std::string& step) const;
    // A figure of the start other than a time (megabytes of sound samples), printed after the steps.
    void figure(const std::string& name, double value);
    // One JSON line: {"stepMs": ms, ..., figures..., "peakMemoryMB": the resident set at its
    // highest}, the steps in the order they were reached (by their times).
    std::string line() const;

private:
    std::vector<std::pair<std::string, double>> steps_;
    std::vector<std::pair<std::string, double>> figures_;
};
