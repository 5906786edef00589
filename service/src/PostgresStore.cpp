#include "PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>

namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id BIGSERIAL PRIMARY KEY,"
    "  name TEXT NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  ball_name TEXT NOT NULL,"
    "  created_at TIMESTAMPTZ NOT NULL DEFAULT now());"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores (score DESC, id);"
    "CREATE INDEX IF NOT EXISTS scores_ball_rank ON scores (ball_name, score DESC, id);";

struct Result {
    PGresult* r;
    ~Result() { PQclear(r); }
};

}  // namespace

struct PostgresStore::Connection {
    PGconn* conn = nullptr;

    ~Connection() { PQfinish(conn); }

    [[noreturn]] void fail(const char* what) const {
        std::string message = conn ? PQerrorMessage(conn) : "out of memory";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        throw StoreError(std::string(what) + ": " + message);
    }
    void expect(const Result& r, ExecStatusType status, const char* what) const {
        if (PQresultStatus(r.r) != status) fail(what);
    }

    explicit Connection(const std::string& conninfo) {
        conn = PQconnectdb(conninfo.c_str());
        if (PQstatus(conn) != CONNECTION_OK) fail("cannot reach the database");
        // Several services may start at once on one database: the schema is made under a lock.
        Result begin{PQexec(conn, "BEGIN; SELECT pg_advisory_xact_lock(7117); ")};
        expect(begin, PGRES_TUPLES_OK, "cannot lock the schema");
        Result schema{PQexec(conn, kSchema)};
        expect(schema, PGRES_COMMAND_OK, "cannot create the table");
        Result commit{PQexec(conn, "COMMIT")};
        expect(commit, PGRES_COMMAND_OK, "cannot create the table");
        prepare("top", "SELECT name, score, ball_name FROM scores ORDER BY score DESC, id LIMIT $1::integer");
        prepare("topOfBall",
                "SELECT name, score, ball_name FROM scores WHERE ball_name = $2 ORDER BY score DESC, id "
                "LIMIT $1::integer");
    }
    void prepare(const char* name, const char* sql) {
        Result r{PQprepare(conn, name, sql, 0, nullptr)};
        expect(r, PGRES_COMMAND_OK, "cannot prepare a statement");
    }
};

PostgresStore::PostgresStore(std::string conninfo) : conninfo_(std::move(conninfo)) {
    giveBack(std::make_unique<Connection>(conninfo_));  // fails here, at start, when the server cannot be used
    writerThread_ = std::thread([this] { writeLoop(); });
}

PostgresStore::~PostgresStore() {
    queue_.close();
    writerThread_.join();
}

std::unique_ptr<PostgresStore::Connection> PostgresStore::borrow() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
    }
    return std::make_unique<Connection>(conninfo_);
}

void PostgresStore::giveBack(std::unique_ptr<Connection> c) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
}

// Returns once the score is committed, or throws with the reason it is not stored.
void PostgresStore::add(const ScoreRow& row) { queue_.submit(row); }

// Group commit: the scores waiting are written in one statement, while the next ones queue.
void PostgresStore::writeLoop() {
    std::vector<Pending*> batch;
    while (queue_.take(batch, kBatchRows)) {  // until stopping, and every score queued is written
        writeBatch(batch);
        // A released score's request goes on at once: its Pending is gone after release.
        for (Pending* p : batch) p->done.release();
        batch.clear();
    }
}

namespace {

// One INSERT of `count` rows, each row's three values bound: ($1, $2, $3), ($4, $5, $6)...
// Rows are numbered in the order given, so equal scores keep their order of arrival.
std::string insertOf(std::size_t count) {
    std::string sql = "INSERT INTO scores (name, score, ball_name) VALUES ";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(3 * i + 1), s = std::to_string(3 * i + 2), b = std::to_string(3 * i + 3);
        sql += (i ? ", ($" : "($") + n + ", $" + s + "::integer, $" + b + ")";
    }
    return sql;
}

}  // namespace

// Sets each score's error when it is not stored. A statement commits all its rows or none: when
// the batch fails on a connection that still works, each score is tried again alone, so that one
// row the database refuses costs only its own request a 503. A connection that broke fails the
// whole batch; the next batch opens a new one.
void PostgresStore::writeBatch(const std::vector<Pending*>& batch) {
    auto fail = [&](const std::vector<Pending*>& rows, const std::string& error) {
        for (Pending* p : rows) p->error = error;
    };
    if (!writer_) {
        try {
            writer_ = std::make_unique<Connection>(conninfo_);
        } catch (const StoreError& e) {
            return fail(batch, e.what());
        }
    }
    auto insert = [this](const std::vector<Pending*>& rows) -> std::string {
        std::vector<std::string> scores;
        std::vector<const char*> values;
        std::vector<int> lengths;
        scores.reserve(rows.size());
        for (const Pending* p : rows) {
            scores.push_back(std::to_string(p->row->score));
            values.insert(values.end(), {p->row->name.c_str(), scores.back().c_str(), p->row->ballName.c_str()});
            lengths.insert(lengths.end(), {static_cast<int>(p->row->name.size()), static_cast<int>(scores.back().size()),
                                           static_cast<int>(p->row->ballName.size())});
        }
        const std::string sql = insertOf(rows.size());
        // libpq returns once the server says the statement's transaction is durable.
        Result r{PQexecParams(writer_->conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                              lengths.data(), nullptr, 0)};
        if (PQresultStatus(r.r) == PGRES_COMMAND_OK) return {};
        try {
            writer_->fail("cannot store the score");
        } catch (const StoreError& e) {
            return e.what();
        }
    };
    std::string error = insert(batch);
    if (error.empty()) return;
    if (PQstatus(writer_->conn) != CONNECTION_OK) {
        writer_.reset();
        return fail(batch, error);
    }
    if (batch.size() == 1) return fail(batch, error);
    for (Pending* p : batch) {
        p->error = insert({p});
        if (!p->error.empty() && PQstatus(writer_->conn) != CONNECTION_OK) {
            writer_.reset();
            std::vector<Pending*> rest(std::find(batch.begin(), batch.end(), p), batch.end());
            return fail(rest, p->error);
        }
    }
}

std::vector<ScoreRow> PostgresStore::top(int limit, const std::optional<std::string>& ballName) {
    auto c = borrow();
    const std::string limitText = std::to_string(limit);
    const char* values[] = {limitText.c_str(), ballName ? ballName->c_str() : nullptr};
    Result r{PQexecPrepared(c->conn, ballName ? "topOfBall" : "top", ballName ? 2 : 1, values, nullptr, nullptr, 0)};
    c->expect(r, PGRES_TUPLES_OK, "cannot read the scores");
    std::vector<ScoreRow> rows;
    const int n = PQntuples(r.r);
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        rows.push_back({std::string(PQgetvalue(r.r, i, 0), static_cast<std::size_t>(PQgetlength(r.r, i, 0))),
                        std::atoi(PQgetvalue(r.r, i, 1)),
                        std::string(PQgetvalue(r.r, i, 2), static_cast<std::size_t>(PQgetlength(r.r, i, 2)))});
    }
    giveBack(std::move(c));
    return rows;
}
