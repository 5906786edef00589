#pragma once
// Where the score service keeps its rows. One store serves many request threads at once.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct ScoreRow {
    std::string name;
    int score = 0;
    std::string ballName;

    bool operator==(const ScoreRow&) const = default;
};

// The database failed (unreachable, locked for too long, full disk...). The service answers
// 503 and goes on; the store is usable again once the database is.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;
    // Returns once the row is durable against a crash of the service.
    virtual void add(const ScoreRow& row) = 0;
    // The best `limit` rows, best score first; equal scores in the order they were added.
    virtual std::vector<ScoreRow> top(int limit, const std::optional<std::string>& ballName) = 0;
};
