#pragma once
// Scores in one SQLite file in WAL mode: readers never wait for the writer. Each request thread
// borrows a connection of its own from a small pool, with its statements prepared once.

#include "ScoreStore.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

class SqliteStore final : public ScoreStore {
public:
    // Creates the file and its table when missing; throws StoreError when it cannot.
    explicit SqliteStore(const std::filesystem::path& file);
    ~SqliteStore() override;

    void add(const ScoreRow& row) override;
    std::vector<ScoreRow> top(int limit, const std::optional<std::string>& ballName) override;

    struct Connection;

private:
    std::unique_ptr<Connection> borrow();
    void giveBack(std::unique_ptr<Connection> c);

    std::filesystem::path file_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};
