#pragma once
// Scores in one SQLite file in WAL mode: readers never wait for the writer. Each request thread
// borrows a connection of its own from a small pool, with its statements prepared once. Scores
// are written by one connection, in batches of those that arrive together (one commit each):
// writers of this process never meet in SQLite's own wait for its write lock, which sleeps for
// milliseconds at a time.

#include "ScoreStore.h"

#include <filesystem>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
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
    struct Pending {
        const ScoreRow* row;
        bool done = false;
        std::string error;  // why the batch failed; empty when it is stored
    };
    void writeBatch(const std::vector<Pending*>& batch);

    std::mutex writing_;
    std::condition_variable written_;
    std::vector<Pending*> waiting_;
    bool writerBusy_ = false;
    std::unique_ptr<Connection> writer_;  // used only by the writer of the batch

    std::mutex stopping_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread checkpointer_;
    std::vector<std::unique_ptr<Connection>> idle_;
};
