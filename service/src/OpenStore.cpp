/*
 * Picks the store from the setting's prefix; text with no known prefix is taken whole as an SQLite
 * path.
 */
#include "OpenStore.h"

#include "PostgresStore.h"

namespace {
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

std::unique_ptr<ScoreStore> openStore(const std::string& database, SqliteSync sync, int logFrames) {
    if (startsWith(database, "postgresql://") || startsWith(database, "postgres://"))
        return std::make_unique<PostgresStore>(database);
    // Tested after the "://" forms: they also start with "postgres:" and would lose their scheme
    // here.
    if (startsWith(database, "postgres:")) return std::make_unique<PostgresStore>(database.substr(9));
    if (startsWith(database, "sqlite:")) return std::make_unique<SqliteStore>(database.substr(7), sync, logFrames);
    return std::make_unique<SqliteStore>(database, sync, logFrames);
}
