#pragma once
// The score service inside the game: the same service as inkroll-scores, on a free loopback
// port, with its SQLite database in the player's data folder, so the leaderboard works on the
// first run with nothing to set up.

#include <filesystem>
#include <memory>
#include <string>

class ScoreStore;
class ScoreService;

class EmbeddedScores {
public:
    // Throws when the database cannot be opened or no port can be had.
    explicit EmbeddedScores(const std::filesystem::path& dataFolder);
    ~EmbeddedScores();
    EmbeddedScores(const EmbeddedScores&) = delete;
    EmbeddedScores& operator=(const EmbeddedScores&) = delete;

    // "http://127.0.0.1:PORT", to which the score client appends its path.
    const std::string& address() const { return address_; }

private:
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<ScoreService> service_;
    std::string address_;
};
