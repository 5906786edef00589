#include "SqliteStore.h"

#include <sqlite3.h>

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

    ~Connection() {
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

    explicit Connection(const std::filesystem::path& file) {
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
    giveBack(std::make_unique<Connection>(file_));  // fails here, at start, when the file cannot be used
}

SqliteStore::~SqliteStore() = default;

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

void SqliteStore::add(const ScoreRow& row) {
    auto c = borrow();
    {
        Using use{c->insert};
        sqlite3_bind_text(use.s, 1, row.name.data(), static_cast<int>(row.name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(use.s, 2, row.score);
        sqlite3_bind_text(use.s, 3, row.ballName.data(), static_cast<int>(row.ballName.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(use.s) != SQLITE_DONE) c->fail("cannot store the score");
    }
    giveBack(std::move(c));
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
