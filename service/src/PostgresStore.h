#pragma once
// Scores in a PostgreSQL database, for a service spread over several machines. Each request
// thread borrows a connection of its own from a small pool; a connection that broke is dropped
// and a new one is opened by the next request, so the service recovers when the server is back.

#include "ScoreStore.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class PostgresStore final : public ScoreStore {
public:
    // conninfo as libpq reads it ("host=127.0.0.1 port=5432 dbname=scores" or a postgresql://
    // address). Passwords belong in PGPASSWORD or a password file, not on a command line.
    // Creates the table when missing; throws StoreError when the server cannot be used.
    explicit PostgresStore(std::string conninfo);
    ~PostgresStore() override;

    void add(const ScoreRow& row) override;
    std::vector<ScoreRow> top(int limit, const std::optional<std::string>& ballName) override;

    struct Connection;

private:
    std::unique_ptr<Connection> borrow();
    void giveBack(std::unique_ptr<Connection> c);

    std::string conninfo_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};
