#pragma once
// Scores in one SQLite file in WAL mode: readers never wait for the writer. Each request thread
// borrows a connection of its own from a small pool, with its statements prepared once.
//
// Writes go through one writer thread with a connection of its own: the scores that arrive while
// it commits are written together next, in one transaction (group commit). A commit puts the
// scores in the log in the system's file cache; flusher threads flush the log to disk behind it,
// each flush covering every batch committed before it began, while the writer commits the next
// batch. A score is acknowledged once its transaction is in the log (SqliteSync::normal) or once
// the log holding it is on disk (SqliteSync::full).
//
// The log is copied into the database (checkpoints) by a second thread, next to the writes; the
// writer itself only copies the few pages written during the last of those copies, so that the
// log is emptied and starts again from its top. The writer does that after a pause in the scores,
// or, under writes that never pause, once the log is 16 times as long (1 GiB): no write ever
// waits for a full checkpoint, and the short one (some 30 ms on a busy disk) is rare.

#include "ScoreQueue.h"
#include "ScoreStore.h"

#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// When a score counts as stored: SQLite's "synchronous" setting for a database in WAL mode.
enum class SqliteSync {
    // The log is flushed to disk before a score is acknowledged: it survives a kill of the
    // service, a crash of the system and a power cut. One flush per batch of scores.
    full,
    // Acknowledged once in the system's file cache: it survives a kill of the service. The log is
    // flushed to disk all the time behind the writes, so a crash of the system or a power cut
    // loses only the scores acknowledged since the last flush ended (never the file's order).
    normal,
};

class SqliteStore final : public ScoreStore {
public:
    // Creates the file and its table when missing; throws StoreError when it cannot.
    // `checkpointFrames`: log frames (pages of 4 KiB) past which the log is copied into the
    // database and restarted after a pause in the scores; at 16 times that, whatever waits.
    explicit SqliteStore(const std::filesystem::path& file, SqliteSync sync = SqliteSync::full,
                         int checkpointFrames = getenv("CF") ? atoi(getenv("CF")) : kCheckpointFrames);
    ~SqliteStore() override;  // writes what is queued, then stops

    void add(const ScoreRow& row) override;
    std::vector<ScoreRow> top(int limit, const std::optional<std::string>& ballName) override;

    struct Connection;

    // Each restart makes the writer wait for one short copy and a flush of the database.
    static constexpr int kCheckpointFrames = 16384;
    // Scores written in one transaction at most; more waiting go into the next.
    static constexpr std::size_t kBatchRows = 512;

private:
    std::unique_ptr<Connection> borrow();
    void giveBack(std::unique_ptr<Connection> c);

    using Pending = ScoreQueue::Pending;
    void writeLoop();
    void writeBatch(const std::vector<Pending*>& batch);
    void writeTogether(const std::vector<Pending*>& batch);  // one transaction; throws
    void flushLoop();
    void checkpoint(bool mayWait);
    void openedWriter();

    std::filesystem::path file_;
    SqliteSync sync_;
    int checkpointFrames_;
    std::mutex idleMutex_;
    std::vector<std::unique_ptr<Connection>> idle_;

    ScoreQueue queue_;
    std::unique_ptr<Connection> writer_;  // used only by the writer thread
    std::thread writerThread_;

    // What was committed and not yet flushed: the scores waiting for it with full (with normal,
    // only the mark that the log has something to flush).
    std::mutex flushMutex_;
    std::condition_variable committed_;
    std::vector<Pending*> unflushed_;
    bool logDirty_ = false;
    bool stopFlushing_ = false;
    int log_ = -1;  // the log file, opened for flushing it
    std::vector<std::thread> flushers_;

    // Frames in the log after the writer's last commit (SQLite's log hook tells it), and frames
    // of it copied into the database by the copier's last round.
    std::atomic<int> logFrames_{0};
    std::atomic<int> copiedFrames_{0};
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
