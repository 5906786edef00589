#pragma once
// A folder of its own for a bot's run: made fresh in the system's temporary folder and removed,
// with whatever the run wrote into it, when the owner goes. A benchmark or a bot run never reads
// or changes a player's saved progress.

#include <filesystem>

class ScratchFolder {
public:
    // Throws std::runtime_error when no folder can be made.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
