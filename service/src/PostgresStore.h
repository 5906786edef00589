#pragma once
// Scores in a PostgreSQL database, for a service spread over several machines. Each reading
// request thread borrows a connection of its own from a small pool; a connection that broke is
// dropped and a new one is opened by the next request, so the service recovers when the server
// is back.
//
// Writes go through one writer thread with a connection of its own: the scores that arrive while
// it writes are written together next, in one statement (one transaction, one flush of the
// server's log, one round trip), at most kBatchRows at a time. A score is acknowledged once the
// server has committed its statement.

#include "ScoreQueue.h"
#include "ScoreStore.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PostgresStore final : public ScoreStore {
public:
    // conninfo as libpq reads it ("host=127.0.0.1 port=5432 dbname=scores" or a postgresql://
    // address). Passwords belong in PGPASSWORD or a password file, not on a command line.
    // Creates the table when missing; throws StoreError when the server cannot be used.
    explicit PostgresStore(std::string conninfo);
    ~PostgresStore() override;  // writes what is queued, then stops

    void add(const ScoreRow& row) override;
    std::vector<ScoreRow> top(int limit, const std::optional<std::string>& ballName) override;

    struct Connection;

    // Scores written in one statement at most; more waiting go into the next.
    static constexpr std::size_t kBatchRows = 512;

private:
    std::unique_ptr<Connection> borrow();
    void giveBack(std::unique_ptr<Connection> c);

    using Pending = ScoreQueue::Pending;
    void writeLoop();
    void writeBatch(const std::vector<Pending*>& batch);

    std::string conninfo_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;

    ScoreQueue queue_;
    std::unique_ptr<Connection> writer_;  // used only by the writer thread; opened again when it broke
    std::thread writerThread_;
};
