#include "SqliteStore.h"

#include <sqlite3.h>

#include <chrono>

namespace {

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
        // A writer waits its turn for up to 5 s rather than failing at once.
        sqlite3_busy_timeout(db, 5000);
        exec("PRAGMA journal_mode=WAL;");
        // In WAL mode a commit is in the log file before it returns: a killed service loses
        // nothing it acknowledged. Only a power cut may cost the last commits.
        exec("PRAGMA synchronous=NORMAL;");
        exec(kSchema);
        insert = prepare("INSERT INTO scores (name, score, ball_name) VALUES (?1, ?2, ?3)");
        top = prepare("SELECT name, score, ball_name FROM scores ORDER BY score DESC, id LIMIT ?1");
        topOfBall = prepare(
            "SELECT name, score, ball_name FROM scores WHERE ball_name = ?2 ORDER BY score DESC, id LIMIT ?1");
    }
};

SqliteStore::SqliteStore(const std::filesystem::path& file) : file_(file) {
    writer_ = std::make_unique<Connection>(file_);  // fails here, at start, when the file cannot be used
    // Commits only append to the log; copying it into the database (and the flushes to disk
    // that takes) happens here, every second, away from any request.
    sqlite3_wal_autocheckpoint(writer_->db, 0);
    checkpointer_ = std::thread([this, c = std::make_shared<Connection>(file_)] {
        std::unique_lock lock(stopping_);
        while (!stop_) {
            stopped_.wait_for(lock, std::chrono::seconds(1));
            int logFrames = 0, copied = 0;
            sqlite3_wal_checkpoint_v2(c->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
            // Under steady writes a passive copy never finds the log idle enough to start it
            // again from the top: past 16 MB, the writers wait while it is emptied.
            if (logFrames > 4096)
                sqlite3_wal_checkpoint_v2(c->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
    });
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(stopping_);
        stop_ = true;
    }
    stopped_.notify_all();
    checkpointer_.join();
}

std::unique_ptr<SqliteStore::Connection> SqliteStore::borrow() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
    }
    return std::make_unique<Connection>(file_);
}

void SqliteStore::giveBack(std::unique_ptr<Connection> c) {
    std::lock_guard lock(mutex_);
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

// Group commit: a writer that finds no batch being written writes every score waiting, its own
// among them, in one transaction, and wakes their writers; the others wait for it. One commit per
// batch instead of one per score; each writer still returns only once its score is committed.
void SqliteStore::add(const ScoreRow& row) {
    Pending mine{&row};
    std::unique_lock lock(writing_);
    waiting_.push_back(&mine);
    while (!mine.done) {
        if (writerBusy_) {
            written_.wait(lock);
            continue;
        }
        writerBusy_ = true;
        std::vector<Pending*> batch;
        batch.swap(waiting_);
        lock.unlock();
        std::string error;
        try {
            writeBatch(batch);
        } catch (const StoreError& e) {
            error = e.what();
        }
        lock.lock();
        for (Pending* p : batch) {
            p->error = error;
            p->done = true;
        }
        writerBusy_ = false;
        written_.notify_all();
    }
    if (!mine.error.empty()) throw StoreError(mine.error);
}

void SqliteStore::writeBatch(const std::vector<Pending*>& batch) {
    if (!writer_) {
        writer_ = std::make_unique<Connection>(file_);
        sqlite3_wal_autocheckpoint(writer_->db, 0);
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
