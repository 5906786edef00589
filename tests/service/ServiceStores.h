#pragma once
// The two storages the service runs on, for tests that must hold for both. SQLite uses a fresh
// file per test; PostgreSQL a fresh database per test on the server named by
// INKROLL_TEST_POSTGRES (libpq keywords, such as "host=127.0.0.1 port=5433 user=postgres");
// without it the PostgreSQL cases are skipped (.ci/postgres starts a throwaway server for them).

#include "PostgresStore.h"
#include "SqliteStore.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

enum class Storage { sqlite, postgres };

inline std::string storageName(const testing::TestParamInfo<Storage>& info) {
    return info.param == Storage::sqlite ? "Sqlite" : "Postgres";
}

// A database of its own for one test, dropped at the end.
class TestDatabase {
public:
    explicit TestDatabase(Storage storage) : storage_(storage) {
        static std::atomic<int> counter{0};
        const std::string unique = std::to_string(getpid()) + "_" + std::to_string(counter++);
        if (storage == Storage::sqlite) {
            folder_ = std::filesystem::temp_directory_path() / ("inkroll-scores-test-" + unique);
            std::filesystem::remove_all(folder_);
            std::filesystem::create_directories(folder_);
            setting_ = (folder_ / "scores.db").string();
            return;
        }
        const char* server = std::getenv("INKROLL_TEST_POSTGRES");
        if (!server) return;
        server_ = server;
        name_ = "inkroll_test_" + unique;
        admin("CREATE DATABASE " + name_);
        setting_ = "postgres:" + server_ + " dbname=" + name_;
    }
    ~TestDatabase() {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
        if (!name_.empty()) admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    // False when the storage cannot be tested here.
    bool available() const { return !setting_.empty(); }
    // The service's --database value.
    const std::string& setting() const { return setting_; }
    std::unique_ptr<ScoreStore> open() const {
        if (storage_ == Storage::sqlite) return std::make_unique<SqliteStore>(setting_);
        return std::make_unique<PostgresStore>(server_ + " dbname=" + name_);
    }

    // Changes the database behind the store's back: one statement, in each storage's words.
    void exec(const std::string& sqliteSql, const std::string& postgresSql) const {
        if (storage_ == Storage::sqlite) {
            sqlite3* c = nullptr;
            sqlite3_open(setting_.c_str(), &c);
            char* error = nullptr;
            if (sqlite3_exec(c, sqliteSql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
                ADD_FAILURE() << sqliteSql << ": " << (error ? error : "");
            sqlite3_free(error);
            sqlite3_close(c);
            return;
        }
        PGconn* c = PQconnectdb((server_ + " dbname=" + name_).c_str());
        PGresult* r = PQexec(c, postgresSql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK) ADD_FAILURE() << postgresSql << ": " << PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
    }

private:
    // Runs one statement on the server's maintenance database.
    void admin(const std::string& sql) const {
        PGconn* c = PQconnectdb((server_ + " dbname=postgres").c_str());
        PGresult* r = PQexec(c, sql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string error = PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        if (!ok) ADD_FAILURE() << sql << ": " << error;
    }

    Storage storage_;
    std::filesystem::path folder_;
    std::string server_, name_, setting_;
};

#define SKIP_WITHOUT(db) \
    if (!(db).available()) GTEST_SKIP() << "INKROLL_TEST_POSTGRES names no server: .ci/postgres runs these"
