#include "SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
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

    Connection(const std::filesystem::path& file, SqliteSync sync) {
        try {
            open(file, sync);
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

    void open(const std::filesystem::path& file, SqliteSync sync) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            fail("cannot open the database");
        // A writer from another process (a tool, a second service) waits its turn for up to 5 s.
        sqlite3_busy_timeout(db, kBusyMilliseconds);
        exec("PRAGMA journal_mode=WAL;");
        // See SqliteSync. Commits are grouped (see add), so a flush is paid once per batch.
        exec(sync == SqliteSync::full ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;");
        // The log file is cut back to this size when it starts again from its top.
        exec("PRAGMA journal_size_limit=67108864;");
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
    writer_ = std::make_unique<Connection>(file_, sync_);
    auto copier = std::make_shared<Connection>(file_, sync_);
    // The hook replaces SQLite's own checkpoints after commits: they would stall the writer.
    sqlite3_wal_hook(writer_->db, countLogFrames, &logFrames_);
    writerThread_ = std::thread([this] { writeLoop(); });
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
            lock.lock();
            copy_ = logFrames >= checkpointFrames_ ? Copy::writer : Copy::idle;
        }
    });
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(queueMutex_);
        stopWriting_ = true;
    }
    queued_.notify_all();
    writerThread_.join();
    {
        std::lock_guard lock(checkpointMutex_);
        stopCheckpoints_ = true;
    }
    checkpointWanted_.notify_all();
    checkpointer_.join();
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
    return std::make_unique<Connection>(file_, sync_);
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
void SqliteStore::add(const ScoreRow& row) {
    Pending mine{&row, {}};
    {
        std::lock_guard lock(queueMutex_);
        if (stopWriting_) throw StoreError("the store is closing");
        queue_.push_back(&mine);
    }
    queued_.notify_one();
    mine.done.acquire();
    if (!mine.error.empty()) throw StoreError(mine.error);
}

// Group commit: every score waiting is written in one transaction, while the next ones queue.
void SqliteStore::writeLoop() {
    std::vector<Pending*> batch;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            queued_.wait(lock, [this] { return stopWriting_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and every score queued is written
            batch.swap(queue_);
        }
        std::string error;
        try {
            writeBatch(batch);
        } catch (const StoreError& e) {
            error = e.what();
        }
        // A released score's request goes on at once: its Pending is gone after release.
        for (Pending* p : batch) {
            p->error = error;
            p->done.release();
        }
        batch.clear();

        if (logFrames_.load() >= checkpointFrames_) checkpoint();
    }
}

// After a commit that left the log long: start the copier, or copy its last few frames.
void SqliteStore::checkpoint() {
    std::unique_lock lock(checkpointMutex_);
    if (copy_ == Copy::idle) {
        copy_ = Copy::copier;
        lock.unlock();
        checkpointWanted_.notify_one();
    } else if (copy_ == Copy::writer) {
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
            sqlite3_wal_checkpoint_v2(writer_->db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
            sqlite3_busy_timeout(writer_->db, kBusyMilliseconds);
        }
        lock.lock();
        copy_ = Copy::idle;
    }
}

void SqliteStore::writeBatch(const std::vector<Pending*>& batch) {
    if (!writer_) {
        writer_ = std::make_unique<Connection>(file_, sync_);
        sqlite3_wal_hook(writer_->db, countLogFrames, &logFrames_);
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
