#pragma once
// Scores in SQLite files in WAL mode: readers never wait for the writer. Each request thread
// borrows a connection of its own from a small pool, with its statements prepared once.
//
// The scores are kept in two files, the one named and a second one beside it (its name with
// "-b" added), and a list is read from both at once. Writes go to one file at a time, through
// one writer thread: the scores that arrive while it commits are written together next, in one
// transaction (group commit). A commit puts the scores in the log in the system's file cache;
// flusher threads flush the log to disk behind it, each flush covering every batch committed
// before it began, while the writer commits the next batch. A score is acknowledged once its
// transaction is in the log (SqliteSync::normal) or once the log holding it is on disk
// (SqliteSync::full).
//
// Why two files: a log is copied into its database (checkpoints) by a copier thread, beside the
// writes, but it can start again from its top only once all of it is copied, which under writes
// that never pause means stopping them for the last copy and its flush (30-90 ms on a busy
// disk). So when the log of the file being written is long, the writer moves to the other
// file, whose log the copier has emptied meanwhile, and the copier empties the first one while
// nobody writes it. No write ever waits for a copy.

#include "ScoreQueue.h"
#include "ScoreStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

// When a score counts as stored: SQLite's "synchronous" setting for a database in WAL mode.
enum class SqliteSync {
    // The log is flushed to disk before a score is acknowledged: it survives a kill of the
    // service, a crash of the system and a power cut. One flush per batch of scores.
    full,
    // Acknowledged once in the system's file cache: it survives a kill of the service. The log is
    // flushed to disk all the time behind the writes, so a crash of the system or a power cut
    // loses only the scores acknowledged since the last flush ended (never the file's order);
    // and when the disk falls behind, the scores wait for it as with full once the oldest commit
    // not yet on disk is SqliteStore::kMostUnflushed old: such a cut never loses more than the
    // scores committed within that much time.
    normal,
};

class SqliteStore final : public ScoreStore {
public:
    // Creates the files and their tables when missing; throws StoreError when it cannot.
    // `logFrames`: log frames (pages of 4 KiB) in the file being written past which the writes
    // move to the other file.
    explicit SqliteStore(const std::filesystem::path& file, SqliteSync sync = SqliteSync::full,
                         int logFrames = kLogFrames);
    ~SqliteStore() override;  // writes what is queued, then stops

    void add(const ScoreRow& row) override;
    std::vector<ScoreRow> top(int limit, const std::optional<std::string>& ballName) override;

    // The second file of the scores kept in `file`.
    static std::filesystem::path secondFile(const std::filesystem::path& file);

    struct Connection;

    static constexpr int kLogFrames = 16384;
    // With normal: the longest span of commits a power cut may lose (see SqliteSync). About what
    // PostgreSQL's asynchronous commit risks (three times its log writer's 200 ms); a disk that
    // stalls for longer makes the replies wait, as with full.
    static constexpr std::chrono::milliseconds kMostUnflushed{500};

    // How the logs are flushed to disk (fdatasync); tests may slow it down before the first add.
    int (*flush)(int fd) = ::fdatasync;
    // Scores written in one transaction at most; more waiting go into the next.
    static constexpr std::size_t kBatchRows = 512;

private:
    // One of the two files.
    struct Half {
        std::filesystem::path file;
        std::unique_ptr<Connection> writer;  // the writer thread's
        std::unique_ptr<Connection> copier;  // the copier thread's
        int log = -1;                        // the log file, opened for flushing it
        std::atomic<int> logFrames{0};       // after the writer's last commit (SQLite's log hook)
        std::atomic<int> copiedFrames{0};    // of those, copied into the database by the copier
        bool emptied = false;                // its log is all copied and may start again (checkpointMutex_)
    };

    std::unique_ptr<Connection> borrow();
    void giveBack(std::unique_ptr<Connection> c);

    using Pending = ScoreQueue::Pending;
    void openWriter(Half& half);
    void writeLoop();
    void writeBatch(Half& half, const std::vector<Pending*>& batch);
    void writeTogether(Half& half, const std::vector<Pending*>& batch);  // one transaction; throws
    void afterBatch();
    void flushLoop();
    void copyLoop();

    SqliteSync sync_;
    int logFrames_;
    Half halves_[2];
    std::mutex idleMutex_;
    std::vector<std::unique_ptr<Connection>> idle_;

    ScoreQueue queue_;
    std::int64_t nextId_ = 1;  // ids give equal scores their order of arrival across both files
    std::thread writerThread_;

    // What was committed and not yet flushed: the scores waiting for it with full (with normal,
    // only the marks that a log has something to flush).
    std::mutex flushMutex_;
    std::condition_variable committed_;
    std::vector<Pending*> unflushed_;
    bool logDirty_[2] = {false, false};
    // With normal (one flusher): when the oldest commit not in a flush yet, and the oldest in
    // the flush under way, were made.
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> waitingSince_, flushingSince_;
    bool stopFlushing_ = false;
    std::vector<std::thread> flushers_;

    // The copier: copies the log of the file being written beside the writes, and empties the
    // other's. `writing_` is which half the writer writes (changed by the writer only, under
    // the lock).
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWanted_;
    int writing_ = 0;
    bool copyWanted_ = true;  // at start: the second file's log is emptied at once
    bool stopCheckpoints_ = false;
    std::thread copier_;
};
