#pragma once
// The store a database setting names: a PostgreSQL address ("postgresql://..." or
// "postgres:" followed by libpq keywords such as "host=127.0.0.1 dbname=scores"), else the path
// of an SQLite file ("sqlite:" in front is allowed).

#include "ScoreStore.h"
#include "SqliteStore.h"

#include <memory>
#include <string>

// `sync` and `logFrames` apply to SQLite files (PostgreSQL acknowledges what its server has
// flushed); see SqliteStore.
std::unique_ptr<ScoreStore> openStore(const std::string& database, SqliteSync sync = SqliteSync::full,
                                      int logFrames = SqliteStore::kLogFrames);
