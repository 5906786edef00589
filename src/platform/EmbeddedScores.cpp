/*
 * Opens the store, then starts a service on it, and keeps both for the object's lifetime.
 */
#include "platform/EmbeddedScores.h"

#include "ScoreService.h"
#include "SqliteStore.h"

EmbeddedScores::EmbeddedScores(const std::filesystem::path& dataFolder) {
    std::filesystem::create_directories(dataFolder);
    store_ = std::make_unique<SqliteStore>(dataFolder / "scores.db");
    ScoreServiceOptions options;
    options.threads = 4;  // one player
    service_ = std::make_unique<ScoreService>(*store_, options);
    // Port 0 lets the system choose a free port.
    address_ = "http://127.0.0.1:" + std::to_string(service_->bind("127.0.0.1", 0));
    service_->start();
}

// Members go in reverse order, so service_ ends before the store_ it uses.
EmbeddedScores::~EmbeddedScores() = default;
