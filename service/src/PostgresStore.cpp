#include "PostgresStore.h"

#include <libpq-fe.h>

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
        prepare("insert", "INSERT INTO scores (name, score, ball_name) VALUES ($1, $2::integer, $3)");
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
}

PostgresStore::~PostgresStore() = default;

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

void PostgresStore::add(const ScoreRow& row) {
    auto c = borrow();
    const std::string score = std::to_string(row.score);
    const char* values[] = {row.name.c_str(), score.c_str(), row.ballName.c_str()};
    const int lengths[] = {static_cast<int>(row.name.size()), static_cast<int>(score.size()),
                           static_cast<int>(row.ballName.size())};
    const int text[] = {0, 0, 0};
    Result r{PQexecPrepared(c->conn, "insert", 3, values, lengths, text, 0)};
    // The insert commits on its own; libpq returns once the server says it is durable.
    c->expect(r, PGRES_COMMAND_OK, "cannot store the score");
    giveBack(std::move(c));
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
