#pragma once
// Scores in one SQLite file in WAL mode: readers never wait for the writer. Each request thread
// borrows a connection of its own from a small pool, with its statements prepared once.
//
// Writes go through one writer thread with a connection of its own: the scores that arrive while
// it commits are written together next, in one transaction with one flush of the log to disk
// (group commit). A score is acknowledged only once its transaction is on disk.
//
// The log is copied into the database (checkpoints) by a second thread, next to the writes; the
// writer itself only copies the few pages written during the last of those copies, so that the
// log is emptied and starts again from its top. Under steady writes the log stays a few MB and no
// write ever waits for a full checkpoint.

#include "ScoreStore.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

// When a score counts as stored: SQLite's "synchronous" setting for a database in WAL mode.
enum class SqliteSync {
    // The log is flushed to disk before a score is acknowledged: it survives a kill of the
    // service, a crash of the system and a power cut. One flush per batch of scores.
    full,
    // Acknowledged once in the system's file cache: it survives a kill of the service, but a
    // crash of the system or a power cut may lose the last scores (never the file's order).
    normal,
};

class SqliteStore final : public ScoreStore {
public:
    // Creates the file and its table when missing; throws StoreError when it cannot.
    // `checkpointFrames`: log frames (pages of 4 KiB) past which the log is copied into the
    // database and restarted.
    explicit SqliteStore(const std::filesystem::path& file, SqliteSync sync = SqliteSync::full,
                         int checkpointFrames = kCheckpointFrames);
    ~SqliteStore() override;  // writes what is queued, then stops

    void add(const ScoreRow& row) override;
    std::vector<ScoreRow> top(int limit, const std::optional<std::string>& ballName) override;

    struct Connection;

    // Each restart makes the writer wait for one short copy, so it is rare: every few seconds
    // under the heaviest load measured.
    static constexpr int kCheckpointFrames = 16384;

private:
    std::unique_ptr<Connection> borrow();
    void giveBack(std::unique_ptr<Connection> c);

    struct Pending {
        const ScoreRow* row;
        std::string error;  // why its batch failed; empty when it is stored
        std::binary_semaphore done{0};
    };
    void writeLoop();
    void writeBatch(const std::vector<Pending*>& batch);
    void checkpoint();

    std::filesystem::path file_;
    SqliteSync sync_;
    int checkpointFrames_;
    std::mutex idleMutex_;
    std::vector<std::unique_ptr<Connection>> idle_;

    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::vector<Pending*> queue_;
    bool stopWriting_ = false;
    std::unique_ptr<Connection> writer_;  // used only by the writer thread
    std::thread writerThread_;

    // Frames in the log after the writer's last commit (SQLite's log hook tells it).
    std::atomic<int> logFrames_{0};
    // Whose turn it is to copy the log into the database. The copier works beside the writes;
    // when it has copied all but the frames written meanwhile, the writer copies those between
    // two batches, and the log then starts again from its top. One copy at a time: a second
    // one would only find the first's lock taken.
    enum class Copy { idle, copier, writer };
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWanted_;
    Copy copy_ = Copy::idle;
    bool stopCheckpoints_ = false;
    std::thread checkpointer_;
};
