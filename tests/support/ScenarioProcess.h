#pragma once
// Runs the game's program on a scenario file, headless, and collects the lines it prints.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<nlohmann::json> runScenario(const std::string& file, const std::filesystem::path& data,
                                               int& status) {
    const std::string command = std::string(INKROLL_BINARY) + " --headless --scenario " + file + " --data-dir " +
                                data.string() + " 2>/dev/null";
    std::vector<nlohmann::json> lines;
    FILE* out = popen(command.c_str(), "r");
    char buf[4096];
    while (out && std::fgets(buf, sizeof buf, out)) lines.push_back(nlohmann::json::parse(buf));
    status = out ? pclose(out) : -1;
    return lines;
}
