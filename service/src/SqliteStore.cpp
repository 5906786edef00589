#include "SqliteStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

// How long a writer from another process (a tool, a second service) is waited for.
constexpr int kBusyMilliseconds = 5000;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  ball_name TEXT NOT NULL,"
    "  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')));"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores (score DESC, id);"
    "CREATE INDEX IF NOT EXISTS scores_ball_rank ON scores (ball_name, score DESC, id);";

}  // namespace

struct SqliteStore::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* top = nullptr;
    sqlite3_stmt* topOfBall = nullptr;

    explicit Connection(const std::filesystem::path& file) {
        try {
            open(file);
        } catch (...) {
            release();  // a constructor that throws runs no destructor
            throw;
        }
    }
    ~Connection() { release(); }

    // A handle that failed to open must be closed too.
    void release() {
        for (sqlite3_stmt* s : {insert, top, topOfBall}) sqlite3_finalize(s);
        sqlite3_close(db);
    }

    [[noreturn]] void fail(const char* what) const {
        throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) fail(sql);
        return s;
    }

    void open(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            fail("cannot open the database");
        // A writer from another process (a tool, a second service) waits its turn for up to 5 s.
        sqlite3_busy_timeout(db, kBusyMilliseconds);
        exec("PRAGMA journal_mode=WAL;");
        // A commit writes the log without flushing it: the store's flushers do that, beside the
        // next commit (see SqliteSync). Copies of the log into the database still flush both
        // files, so the log never starts again over pages the database does not hold on disk.
        exec("PRAGMA synchronous=NORMAL;");
        exec(kSchema);
        insert = prepare("INSERT INTO scores (name, score, ball_name) VALUES (?1, ?2, ?3)");
        top = prepare("SELECT name, score, ball_name FROM scores ORDER BY score DESC, id LIMIT ?1");
        topOfBall = prepare(
            "SELECT name, score, ball_name FROM scores WHERE ball_name = ?2 ORDER BY score DESC, id LIMIT ?1");
    }
};

namespace {

// Frames left uncopied that the writer may copy itself between two batches.
constexpr int kCatchUpFrames = 200;
// Frames written since the copier's last round that wake it before its second is up.
constexpr int kCopyFrames = 4096;
// A pause in the scores this long before a batch lets the log start again after it.
constexpr auto kQuiet = std::chrono::milliseconds(50);

int countLogFrames(void* frames, sqlite3*, const char*, int count) {
    static_cast<std::atomic<int>*>(frames)->store(count);
    return SQLITE_OK;
}

}  // namespace

SqliteStore::SqliteStore(const std::filesystem::path& file, SqliteSync sync, int checkpointFrames)
    : file_(file), sync_(sync), checkpointFrames_(checkpointFrames) {
    // SQLite's count of its memory in use takes one lock of the whole process around every
    // allocation, which request threads then queue for. Only possible before SQLite starts.
    static std::once_flag uncounted;
    std::call_once(uncounted, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    // Both fail here, at start, when the file cannot be used.
    writer_ = std::make_unique<Connection>(file_);
    auto copier = std::make_shared<Connection>(file_);
    openedWriter();
    // The log exists once a connection is open, and stays while any of this store's are.
    const std::string log = file_.string() + "-wal";
    log_ = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
    if (log_ < 0) throw StoreError("cannot open the log " + log + ": " + std::strerror(errno));
    // The files' names on disk too, for the first scores to survive a power cut.
    if (sync_ == SqliteSync::full) {
        const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
        const int f = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (f >= 0) {
            ::fsync(f);
            ::close(f);
        }
    }
    writerThread_ = std::thread([this] { writeLoop(); });
    // With full, a second flusher starts on what was committed during the first one's flush
    // instead of waiting for it; with normal, one keeps the log flushed.
    for (int i = 0; i < (sync_ == SqliteSync::full ? 2 : 1); ++i) flushers_.emplace_back([this] { flushLoop(); });
    checkpointer_ = std::thread([this, copier] {
        std::unique_lock lock(checkpointMutex_);
        while (!stopCheckpoints_) {
            // Asked by the writer, or every second to keep the database file near the log.
            if (!checkpointWanted_.wait_for(lock, std::chrono::seconds(1),
                                            [this] { return stopCheckpoints_ || copy_ == Copy::copier; })) {
                if (copy_ != Copy::idle) continue;
                copy_ = Copy::copier;
            }
            if (stopCheckpoints_) break;
            lock.unlock();
            // Each round copies what the writer added during the one before, so rounds shrink.
            int logFrames = 0, copied = 0;
            for (int round = 0; round < 8; ++round) {
                if (sqlite3_wal_checkpoint_v2(copier->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) !=
                    SQLITE_OK)
                    break;
                if (logFrames - copied <= kCatchUpFrames) break;
            }
            copiedFrames_.store(copied);
            lock.lock();
            copy_ = logFrames >= checkpointFrames_ ? Copy::writer : Copy::idle;
        }
    });
}

SqliteStore::~SqliteStore() {
    queue_.close();
    writerThread_.join();
    {
        std::lock_guard lock(flushMutex_);
        stopFlushing_ = true;
    }
    committed_.notify_all();
    for (std::thread& f : flushers_) f.join();
    ::close(log_);
    {
        std::lock_guard lock(checkpointMutex_);
        stopCheckpoints_ = true;
    }
    checkpointWanted_.notify_all();
    checkpointer_.join();
}

void SqliteStore::openedWriter() {
    // The hook replaces SQLite's own checkpoints after commits: they would stall the writer.
    sqlite3_wal_hook(writer_->db, countLogFrames, &logFrames_);
    // When the log starts again from its top, SQLite cuts the file back to this size. Cutting a
    // long log took the writer 70-180 ms: the file is left as long as the log may grow instead.
    const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(std::int64_t{4096} * 16 * checkpointFrames_);
    writer_->exec(limit.c_str());
}

std::unique_ptr<SqliteStore::Connection> SqliteStore::borrow() {
    {
        std::lock_guard lock(idleMutex_);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
    }
    return std::make_unique<Connection>(file_);
}

void SqliteStore::giveBack(std::unique_ptr<Connection> c) {
    std::lock_guard lock(idleMutex_);
    idle_.push_back(std::move(c));
}

namespace {
// Resets a statement however its use ends.
struct Using {
    sqlite3_stmt* s;
    ~Using() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};
}  // namespace

// Returns once the score is committed, or throws with the reason its batch failed.
void SqliteStore::add(const ScoreRow& row) { queue_.submit(row); }

// Group commit: the scores waiting are written in one transaction, while the next ones queue.
void SqliteStore::writeLoop() {
    std::vector<Pending*> batch;
    bool quiet = false;  // no score came for a while before this batch
    while (queue_.take(batch, kBatchRows, kQuiet, quiet)) {  // until stopping, and every score queued is written
        writeBatch(batch);
        // Scores answered now: refused ones, and with normal every one. With full, the committed
        // ones go to the flushers and the writer never touches them again (a flusher may answer
        // one at once, and its request then goes on and its Pending is gone).
        std::size_t now = 0;
        {
            std::lock_guard lock(flushMutex_);
            for (Pending* p : batch) {
                if (p->error.empty()) logDirty_ = true;
                if (p->error.empty() && sync_ == SqliteSync::full)
                    unflushed_.push_back(p);
                else
                    batch[now++] = p;
            }
        }
        committed_.notify_one();
        for (std::size_t i = 0; i < now; ++i) batch[i]->done.release();
        batch.clear();

        const int frames = logFrames_.load();
        if (frames >= checkpointFrames_ || frames - copiedFrames_.load() >= kCopyFrames)
            checkpoint(quiet || frames >= 16 * checkpointFrames_);
    }
}

// After a commit that left the log long, or grown since the last copy: start the copier, or
// copy the log's last few frames and start it again from its top when scores may wait for that
// (`mayWait`).
void SqliteStore::checkpoint(bool mayWait) {
    std::unique_lock lock(checkpointMutex_);
    const int frames = logFrames_.load();
    const bool restart = copy_ == Copy::writer && mayWait && frames >= checkpointFrames_;
    // Also when the writes went on long since the copier's last round: its turn again, so
    // that the writer's share stays short.
    if (copy_ == Copy::idle || (copy_ == Copy::writer && !restart && frames - copiedFrames_.load() > kCatchUpFrames)) {
        copy_ = Copy::copier;
        lock.unlock();
        checkpointWanted_.notify_one();
    } else if (restart) {
        lock.unlock();
        // Then the whole log is in the database, and the next commit writes it from its top.
        // The log can start again only once no reader still reads its older pages: waits for
        // those (a GET takes well under a millisecond), for 10 ms at most, else tries again at
        // the next turn. Readers that start meanwhile read the database and do not hold it up.
        if (writer_) {
            sqlite3_busy_handler(
                writer_->db,
                [](void*, int tries) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    return tries < 50 ? 1 : 0;
                },
                nullptr);
            if (sqlite3_wal_checkpoint_v2(writer_->db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) ==
                SQLITE_OK)
                copiedFrames_.store(0);
            sqlite3_busy_timeout(writer_->db, kBusyMilliseconds);
        }
        lock.lock();
        copy_ = Copy::idle;
    }
}

// Flushes the log to disk, for every batch committed before the flush began; with several
// flushers, a batch committed during one flush is taken by the next flusher free.
void SqliteStore::flushLoop() {
    std::vector<Pending*> batch;
    std::unique_lock lock(flushMutex_);
    for (;;) {
        committed_.wait(lock, [this] { return stopFlushing_ || logDirty_; });
        if (!logDirty_) return;  // stopping, and everything committed is flushed
        batch.swap(unflushed_);
        logDirty_ = false;
        lock.unlock();
        std::string error;
        if (::fdatasync(log_) != 0) error = std::string("cannot flush the scores to disk: ") + std::strerror(errno);
        // The scores are in the database even so; a client told 503 may send its score again.
        for (Pending* p : batch) {
            p->error = error;
            p->done.release();
        }
        batch.clear();
        lock.lock();
    }
}

// Sets each score's error when it is not stored. A transaction keeps all its scores or none:
// when the batch fails, each score is tried again alone, so that one score the database refuses
// costs only its own request a 503.
void SqliteStore::writeBatch(const std::vector<Pending*>& batch) {
    try {
        writeTogether(batch);
    } catch (const StoreError& e) {
        if (batch.size() == 1) {
            batch.front()->error = e.what();
            return;
        }
        for (Pending* p : batch) {
            try {
                writeTogether({p});
            } catch (const StoreError& alone) {
                p->error = alone.what();
            }
        }
    }
}

void SqliteStore::writeTogether(const std::vector<Pending*>& batch) {
    if (!writer_) {
        writer_ = std::make_unique<Connection>(file_);
        openedWriter();
    }
    Connection& c = *writer_;
    try {
        c.exec("BEGIN IMMEDIATE");
        for (const Pending* p : batch) {
            Using use{c.insert};
            const ScoreRow& row = *p->row;
            sqlite3_bind_text(use.s, 1, row.name.data(), static_cast<int>(row.name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(use.s, 2, row.score);
            sqlite3_bind_text(use.s, 3, row.ballName.data(), static_cast<int>(row.ballName.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(use.s) != SQLITE_DONE) c.fail("cannot store the score");
        }
        c.exec("COMMIT");
    } catch (const StoreError&) {
        // Nothing of the batch stays; a connection that cannot even roll back is opened anew.
        if (sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK && sqlite3_get_autocommit(c.db) == 0)
            writer_.reset();
        throw;
    }
}

std::vector<ScoreRow> SqliteStore::top(int limit, const std::optional<std::string>& ballName) {
    auto c = borrow();
    std::vector<ScoreRow> rows;
    {
        Using use{ballName ? c->topOfBall : c->top};
        sqlite3_bind_int(use.s, 1, limit);
        if (ballName)
            sqlite3_bind_text(use.s, 2, ballName->data(), static_cast<int>(ballName->size()), SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(use.s)) == SQLITE_ROW) {
            auto text = [&](int col) {
                return std::string(reinterpret_cast<const char*>(sqlite3_column_text(use.s, col)),
                                   static_cast<std::size_t>(sqlite3_column_bytes(use.s, col)));
            };
            rows.push_back({text(0), sqlite3_column_int(use.s, 1), text(2)});
        }
        if (rc != SQLITE_DONE) c->fail("cannot read the scores");
    }
    giveBack(std::move(c));
    return rows;
}
