#include "SqliteStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <algorithm>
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
    sqlite3_stmt* lastId = nullptr;
    sqlite3_stmt* top = nullptr;
    sqlite3_stmt* topOfBall = nullptr;

    // A connection to `file` alone, which makes its table when missing (the writer's, the
    // copier's); with `second`, a reader of both files.
    Connection(const std::filesystem::path& file, const std::filesystem::path* second) {
        try {
            open(file, second);
        } catch (...) {
            release();  // a constructor that throws runs no destructor
            throw;
        }
    }
    ~Connection() { release(); }

    // A handle that failed to open must be closed too.
    void release() {
        for (sqlite3_stmt* s : {insert, lastId, top, topOfBall}) sqlite3_finalize(s);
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

    void open(const std::filesystem::path& file, const std::filesystem::path* second) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            fail("cannot open the database");
        // A writer from another process (a tool, a second service) waits its turn for up to 5 s.
        sqlite3_busy_timeout(db, kBusyMilliseconds);
        if (second) {
            sqlite3_stmt* attach = prepare("ATTACH DATABASE ?1 AS b");
            sqlite3_bind_text(attach, 1, second->c_str(), -1, SQLITE_TRANSIENT);
            const int rc = sqlite3_step(attach);
            sqlite3_finalize(attach);
            if (rc != SQLITE_DONE) fail("cannot open the second database file");
            // Both files' best rows, merged along their indexes: reads no more rows than listed.
            top = prepare(
                "SELECT name, score, ball_name, id FROM main.scores UNION ALL "
                "SELECT name, score, ball_name, id FROM b.scores ORDER BY score DESC, id LIMIT ?1");
            topOfBall = prepare(
                "SELECT name, score, ball_name, id FROM main.scores WHERE ball_name = ?2 UNION ALL "
                "SELECT name, score, ball_name, id FROM b.scores WHERE ball_name = ?2 ORDER BY score DESC, id LIMIT ?1");
            return;
        }
        exec("PRAGMA journal_mode=WAL;");
        // A commit writes the log without flushing it: the store's flushers do that, beside the
        // next commit (see SqliteSync). Copies of the log into the database still flush both
        // files, so a log never starts again over pages the database does not hold on disk.
        exec("PRAGMA synchronous=NORMAL;");
        exec(kSchema);
        insert = prepare("INSERT INTO scores (id, name, score, ball_name) VALUES (?1, ?2, ?3, ?4)");
        lastId = prepare("SELECT max(id) FROM scores");
    }

    // Writes one page (the file's header, unchanged) in a transaction of its own. Just after
    // the log was emptied, that starts the log again from its top, and flushes its new header
    // to disk, here rather than in the next commit of scores.
    void startLog() {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
        sqlite3_stmt* read = nullptr;
        int version = 0;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
            sqlite3_step(read) == SQLITE_ROW)
            version = sqlite3_column_int(read, 0);
        sqlite3_finalize(read);
        const std::string write = "PRAGMA user_version=" + std::to_string(version);
        if (sqlite3_exec(db, write.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // The file's highest id, 0 when it holds no row.
    std::int64_t highestId() {
        const int rc = sqlite3_step(lastId);
        const std::int64_t id = rc == SQLITE_ROW ? sqlite3_column_int64(lastId, 0) : 0;
        sqlite3_reset(lastId);
        if (rc != SQLITE_ROW) fail("cannot read the last id");
        return id;
    }
};

namespace {

// Frames left uncopied after which the copier stops its rounds on the log being written.
constexpr int kCatchUpFrames = 200;
// Frames written since the copier's last round that wake it before its second is up.
constexpr int kCopyFrames = 4096;

int countLogFrames(void* frames, sqlite3*, const char*, int count) {
    static_cast<std::atomic<int>*>(frames)->store(count);
    return SQLITE_OK;
}

}  // namespace

std::filesystem::path SqliteStore::secondFile(const std::filesystem::path& file) { return file.string() + "-b"; }

SqliteStore::SqliteStore(const std::filesystem::path& file, SqliteSync sync, int logFrames)
    : sync_(sync), logFrames_(logFrames) {
    // SQLite's count of its memory in use takes one lock of the whole process around every
    // allocation, which request threads then queue for. Only possible before SQLite starts.
    static std::once_flag uncounted;
    std::call_once(uncounted, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    halves_[0].file = file;
    halves_[1].file = secondFile(file);
    try {
        // All fail here, at start, when a file cannot be used.
        for (Half& half : halves_) {
            openWriter(half);
            half.copier = std::make_unique<Connection>(half.file, nullptr);
            // The log exists once a connection is open, and stays while any of this store's are.
            const std::string log = half.file.string() + "-wal";
            half.log = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
            if (half.log < 0) throw StoreError("cannot open the log " + log + ": " + std::strerror(errno));
        }
        nextId_ = std::max(halves_[0].writer->highestId(), halves_[1].writer->highestId()) + 1;
        giveBack(borrow());  // the files can be read together
    } catch (...) {
        for (Half& half : halves_)
            if (half.log >= 0) ::close(half.log);
        throw;
    }
    // The files' names on disk too, for the first scores to survive a power cut.
    if (sync_ == SqliteSync::full) {
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        const int f = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (f >= 0) {
            ::fsync(f);
            ::close(f);
        }
    }
    writerThread_ = std::thread([this] { writeLoop(); });
    // With full, a second flusher starts on what was committed during the first one's flush
    // instead of waiting for it; with normal, one keeps the logs flushed.
    for (int i = 0; i < (sync_ == SqliteSync::full ? 2 : 1); ++i) flushers_.emplace_back([this] { flushLoop(); });
    copier_ = std::thread([this] { copyLoop(); });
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
    {
        std::lock_guard lock(checkpointMutex_);
        stopCheckpoints_ = true;
    }
    checkpointWanted_.notify_all();
    copier_.join();
    for (Half& half : halves_) ::close(half.log);
}

void SqliteStore::openWriter(Half& half) {
    half.writer = std::make_unique<Connection>(half.file, nullptr);
    // The hook replaces SQLite's own checkpoints after commits: they would stall the writer.
    sqlite3_wal_hook(half.writer->db, countLogFrames, &half.logFrames);
    // When a log starts again from its top, SQLite cuts the file back to this size. Cutting a
    // long log took the writer 70-180 ms: the file is left as long as a log may grow instead.
    const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(std::int64_t{4096} * 16 * logFrames_);
    half.writer->exec(limit.c_str());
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
    return std::make_unique<Connection>(halves_[0].file, &halves_[1].file);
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
    while (queue_.take(batch, kBatchRows)) {  // until stopping, and every score queued is written
        const int writing = writing_;         // only this thread changes it
        writeBatch(halves_[writing], batch);
        // Scores answered now: refused ones, and with normal every one while the disk keeps up.
        // The others go to the flushers and the writer never touches them again (a flusher may
        // answer one at once, and its request then goes on and its Pending is gone).
        std::size_t now = 0;
        {
            std::lock_guard lock(flushMutex_);
            const auto at = Clock::now();
            bool wait = sync_ == SqliteSync::full;
            for (const auto& since : {waitingSince_, flushingSince_})
                if (since && at - *since >= kMostUnflushed) wait = true;
            for (Pending* p : batch) {
                if (!p->error.empty()) {
                    batch[now++] = p;
                    continue;
                }
                logDirty_[writing] = true;
                if (!waitingSince_) waitingSince_ = at;
                if (wait)
                    unflushed_.push_back(p);
                else
                    batch[now++] = p;
            }
        }
        committed_.notify_one();
        for (std::size_t i = 0; i < now; ++i) batch[i]->done.release();
        batch.clear();
        afterBatch();
    }
}

// After a commit: once the log being written is long, the writes move to the other file if its
// log is emptied; the copier is woken for that, and when the log grew much since its last round.
void SqliteStore::afterBatch() {
    Half& half = halves_[writing_];
    const int frames = half.logFrames.load();
    const bool behind = frames - half.copiedFrames.load() >= kCopyFrames;
    if (frames < logFrames_ && !behind) return;
    {
        std::lock_guard lock(checkpointMutex_);
        Half& other = halves_[1 - writing_];
        if (frames >= logFrames_ && other.emptied) {
            other.emptied = false;
            writing_ = 1 - writing_;
        } else if (!behind) {
            return;  // the other's log is still being emptied
        }
        copyWanted_ = true;
    }
    checkpointWanted_.notify_one();
}

// Empties the log of the file not being written (it copies it all, then waits for readers of
// its older pages, so that the next write starts it again from its top), and copies the log
// of the one being written into its database beside the writes, in shrinking rounds. Asked by
// the writer, or every second to keep the databases near their logs.
void SqliteStore::copyLoop() {
    std::unique_lock lock(checkpointMutex_);
    while (!stopCheckpoints_) {
        checkpointWanted_.wait_for(lock, std::chrono::seconds(1), [this] { return stopCheckpoints_ || copyWanted_; });
        if (stopCheckpoints_) break;
        copyWanted_ = false;
        Half& written = halves_[writing_];
        Half& other = halves_[1 - writing_];
        const bool empty = !other.emptied;
        lock.unlock();
        // Nobody writes this one until it is marked emptied: the copy does not race the writer.
        // A reader holding its older pages for the whole busy time makes it wait for the next turn.
        bool emptied = false;
        if (empty && sqlite3_wal_checkpoint_v2(other.copier->db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr,
                                               nullptr) == SQLITE_OK) {
            other.copier->startLog();
            other.copiedFrames.store(0);
            emptied = true;
        }
        int logFrames = 0, copied = 0;
        for (int round = 0; round < 8; ++round) {
            if (sqlite3_wal_checkpoint_v2(written.copier->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                          &copied) != SQLITE_OK)
                break;
            if (logFrames - copied <= kCatchUpFrames) break;
        }
        written.copiedFrames.store(copied);
        lock.lock();
        if (emptied) other.emptied = true;
    }
}

// Flushes the logs to disk, for every batch committed before the flush began; with several
// flushers, a batch committed during one flush is taken by the next flusher free.
void SqliteStore::flushLoop() {
    std::vector<Pending*> batch;
    std::unique_lock lock(flushMutex_);
    for (;;) {
        committed_.wait(lock, [this] { return stopFlushing_ || logDirty_[0] || logDirty_[1]; });
        if (!logDirty_[0] && !logDirty_[1]) return;  // stopping, and everything committed is flushed
        const bool dirty[2] = {logDirty_[0], logDirty_[1]};
        logDirty_[0] = logDirty_[1] = false;
        batch.swap(unflushed_);
        flushingSince_ = waitingSince_;
        waitingSince_.reset();
        lock.unlock();
        std::string error;
        for (int i = 0; i < 2; ++i)
            if (dirty[i] && flush(halves_[i].log) != 0 && error.empty())
                error = std::string("cannot flush the scores to disk: ") + std::strerror(errno);
        // The scores are in the database even so; a client told 503 may send its score again.
        for (Pending* p : batch) {
            p->error = error;
            p->done.release();
        }
        batch.clear();
        lock.lock();
        flushingSince_.reset();
    }
}

// Sets each score's error when it is not stored. A transaction keeps all its scores or none:
// when the batch fails, each score is tried again alone, so that one score the database refuses
// costs only its own request a 503.
void SqliteStore::writeBatch(Half& half, const std::vector<Pending*>& batch) {
    try {
        writeTogether(half, batch);
    } catch (const StoreError& e) {
        if (batch.size() == 1) {
            batch.front()->error = e.what();
            return;
        }
        for (Pending* p : batch) {
            try {
                writeTogether(half, {p});
            } catch (const StoreError& alone) {
                p->error = alone.what();
            }
        }
    }
}

void SqliteStore::writeTogether(Half& half, const std::vector<Pending*>& batch) {
    if (!half.writer) openWriter(half);
    Connection& c = *half.writer;
    try {
        c.exec("BEGIN IMMEDIATE");
        // Ids go on from the highest of both files: a row another program added to this one
        // keeps its id, and equal scores stay in their order of arrival whichever file holds them.
        std::int64_t id = std::max(nextId_, c.highestId() + 1);
        const std::int64_t first = id;
        for (const Pending* p : batch) {
            Using use{c.insert};
            const ScoreRow& row = *p->row;
            sqlite3_bind_int64(use.s, 1, id++);
            sqlite3_bind_text(use.s, 2, row.name.data(), static_cast<int>(row.name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(use.s, 3, row.score);
            sqlite3_bind_text(use.s, 4, row.ballName.data(), static_cast<int>(row.ballName.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(use.s) != SQLITE_DONE) c.fail("cannot store the score");
        }
        c.exec("COMMIT");
        nextId_ = first + static_cast<std::int64_t>(batch.size());
    } catch (const StoreError&) {
        // Nothing of the batch stays; a connection that cannot even roll back is opened anew.
        if (sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK && sqlite3_get_autocommit(c.db) == 0)
            half.writer.reset();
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
