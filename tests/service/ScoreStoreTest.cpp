// Both storages keep what they acknowledge, rank the same way and treat names as text.
#include "ServiceStores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <set>
#include <thread>

class ScoreStoreTest : public testing::TestWithParam<Storage> {};
INSTANTIATE_TEST_SUITE_P(Both, ScoreStoreTest, testing::Values(Storage::sqlite, Storage::postgres), storageName);

TEST_P(ScoreStoreTest, bestFirstTiesInArrivalOrderBoundedAndFiltered) {
    TestDatabase db(GetParam());
    SKIP_WITHOUT(db);
    auto store = db.open();
    const ScoreRow rows[] = {
        {"ann", 500, "Zei"}, {"bob", 900, "Kushage"}, {"cid", 500, "Kushage"},
        {"dee", 700, "Zei"}, {"eve", 500, "Zei"},     {"fay", 0, "Romulan"},
    };
    for (const ScoreRow& r : rows) store->add(r);

    const std::vector<ScoreRow> all = {rows[1], rows[3], rows[0], rows[2], rows[4], rows[5]};
    EXPECT_EQ(store->top(100, std::nullopt), all);
    EXPECT_EQ(store->top(3, std::nullopt), std::vector<ScoreRow>(all.begin(), all.begin() + 3));
    EXPECT_EQ(store->top(100, std::string("Zei")), (std::vector<ScoreRow>{rows[3], rows[0], rows[4]}));
    EXPECT_EQ(store->top(100, std::string("Kushage")), (std::vector<ScoreRow>{rows[1], rows[2]}));
    EXPECT_TRUE(store->top(100, std::string("MobyDick")).empty());
}

TEST_P(ScoreStoreTest, namesAreStoredAsTextNeverAsSql) {
    TestDatabase db(GetParam());
    SKIP_WITHOUT(db);
    auto store = db.open();
    const ScoreRow hostile[] = {
        {"'); DROP TABLE scores;--", 30, "Zei"},
        {"Robert\"; DELETE FROM scores; --", 20, "Zei"},
        {"Zoé ☃ 100% _under_", 10, "Zei"},
    };
    for (const ScoreRow& r : hostile) store->add(r);
    // A filter is a bound value too: this one matches no ball and drops nothing.
    EXPECT_TRUE(store->top(100, std::string("Zei' OR '1'='1")).empty());
    EXPECT_EQ(store->top(100, std::nullopt), (std::vector<ScoreRow>{hostile[0], hostile[1], hostile[2]}));
}

TEST_P(ScoreStoreTest, aSecondStoreOnTheSameDatabaseSeesEveryRow) {
    TestDatabase db(GetParam());
    SKIP_WITHOUT(db);
    {
        auto first = db.open();
        first->add({"ann", 12, "Bambata"});
    }
    auto again = db.open();  // the table exists already: opening keeps it
    again->add({"bob", 13, "Bambata"});
    EXPECT_EQ(again->top(10, std::nullopt), (std::vector<ScoreRow>{{"bob", 13, "Bambata"}, {"ann", 12, "Bambata"}}));
}

TEST_P(ScoreStoreTest, scoresAddedFromManyThreadsAtOnceAreAllKept) {
    TestDatabase db(GetParam());
    SKIP_WITHOUT(db);
    auto store = db.open();
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([&store, t] {
            for (int i = 0; i < 40; ++i) store->add({"w" + std::to_string(t), t * 1000 + i, "Zei"});
        });
    for (std::thread& w : writers) w.join();
    const std::vector<ScoreRow> rows = store->top(1000, std::nullopt);
    ASSERT_EQ(rows.size(), 320u);
    std::set<int> scores;
    for (const ScoreRow& r : rows) scores.insert(r.score);
    EXPECT_EQ(scores.size(), 320u) << "each score once";
    EXPECT_EQ(rows.front().score, 7039);
    EXPECT_EQ(rows.back().score, 0);
}

// Scores arriving together are written together; one the database refuses must fail alone,
// its neighbours in the same write still stored and acknowledged.
TEST_P(ScoreStoreTest, aScoreTheDatabaseRefusesFailsAloneNotTheOthersWrittenWithIt) {
    TestDatabase db(GetParam());
    SKIP_WITHOUT(db);
    auto store = db.open();
    db.exec("CREATE TRIGGER no_thirteen BEFORE INSERT ON scores WHEN NEW.score = 13 "
            "BEGIN SELECT RAISE(ABORT, 'thirteen'); END",
            "ALTER TABLE scores ADD CONSTRAINT no_thirteen CHECK (score <> 13)");
    std::atomic<int> refused{0}, failedWrongly{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 30; ++i) {
                const bool unlucky = i % 10 == 0;
                try {
                    store->add({"w" + std::to_string(t), unlucky ? 13 : 1000 + t * 100 + i, "Zei"});
                } catch (const StoreError&) {
                    ++(unlucky ? refused : failedWrongly);
                }
            }
        });
    for (std::thread& w : writers) w.join();
    EXPECT_EQ(refused.load(), 8 * 3);
    EXPECT_EQ(failedWrongly.load(), 0);
    const std::vector<ScoreRow> rows = store->top(1000, std::nullopt);
    EXPECT_EQ(rows.size(), 8u * 27);
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const ScoreRow& r) { return r.score == 13; }));
}

TEST(SqliteStore, aFileThatCannotBeADatabaseFailsAtOpening) {
    const auto folder = std::filesystem::temp_directory_path() / ("inkroll-scores-bad-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    EXPECT_THROW(SqliteStore{folder}, StoreError);  // a folder, not a file
    std::filesystem::remove_all(folder);
}

namespace {
// The log's count of restarts: its header's checkpoint sequence number (big-endian, bytes 12-15).
std::uint32_t logRestarts(const std::filesystem::path& database) {
    std::ifstream log(database.string() + "-wal", std::ios::binary);
    unsigned char header[16] = {};
    log.read(reinterpret_cast<char*>(header), sizeof header);
    return (std::uint32_t{header[12]} << 24) | (header[13] << 16) | (header[14] << 8) | header[15];
}
}  // namespace

// Under writes that never pause, each file's log must still be copied and start again from its
// top, or it grows without end; and a restart must lose nothing written around it.
TEST(SqliteStore, theLogsStartAgainUnderWritesThatNeverPause) {
    TestDatabase db(Storage::sqlite);
    const std::filesystem::path file = db.setting();
    // The store starts the logs again by writing the file's header as it is: a version set by
    // someone else stays.
    db.exec("PRAGMA user_version=7", "");
    SqliteStore store(file, SqliteSync::normal, 64);
    const auto restarted = [&] {
        return logRestarts(file) >= 5 && logRestarts(SqliteStore::secondFile(file)) >= 5;
    };
    std::atomic<bool> reading{true}, enough{false};
    std::thread reader([&] {  // readers hold snapshots of the logs: restarts must wait for none
        while (reading) store.top(100, std::string("Zei"));
    });
    // Until both logs have started again five times, or 30 s have passed (then it fails).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::thread watcher([&] {
        while (!restarted() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        enough = true;
    });
    std::atomic<int> written{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; !enough; ++i) {
                store.add({"w" + std::to_string(t), t * 1000000 + i, i % 2 ? "Zei" : "Kushage"});
                ++written;
            }
        });
    for (std::thread& w : writers) w.join();
    watcher.join();
    reading = false;
    reader.join();
    EXPECT_TRUE(restarted()) << logRestarts(file) << " and " << logRestarts(SqliteStore::secondFile(file));
    EXPECT_EQ(store.top(1000000, std::nullopt).size(), static_cast<std::size_t>(written.load()));
    sqlite3* c = nullptr;
    sqlite3_open(file.c_str(), &c);
    sqlite3_stmt* version = nullptr;
    sqlite3_prepare_v2(c, "PRAGMA user_version", -1, &version, nullptr);
    ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(version, 0), 7);
    sqlite3_finalize(version);
    sqlite3_close(c);
}

// A score is acknowledged after the flush of its log with full; with normal before it, while the
// disk keeps up, and after it as with full once the oldest commit not yet on disk is
// kMostUnflushed old (a power cut then loses no more than that span of commits).
TEST(SqliteStore, aScoreWaitsForTheDiskWithFullOrWhenTheDiskFallsBehind) {
    static constexpr auto kFlush = 3 * SqliteStore::kMostUnflushed;
    struct Case {
        SqliteSync sync;
        bool firstWaits;
    };
    for (const Case c : {Case{SqliteSync::full, true}, Case{SqliteSync::normal, false}}) {
        SCOPED_TRACE(c.sync == SqliteSync::full ? "full" : "normal");
        TestDatabase db(Storage::sqlite);
        SqliteStore store(db.setting(), c.sync);
        store.flush = [](int fd) {
            std::this_thread::sleep_for(kFlush);
            return ::fdatasync(fd);
        };
        const auto timed = [&store](int score) {
            const auto start = std::chrono::steady_clock::now();
            store.add({"p" + std::to_string(score), score, "Zei"});
            return std::chrono::steady_clock::now() - start;
        };
        if (c.firstWaits)
            EXPECT_GE(timed(1), kFlush);
        else
            EXPECT_LT(timed(1), kFlush / 2);
        // Its flush is still under way, and older than the bound: the next score waits for it,
        // then for its own.
        std::this_thread::sleep_for(SqliteStore::kMostUnflushed + std::chrono::milliseconds(20));
        EXPECT_GE(timed(2), kFlush);
        EXPECT_EQ(store.top(10, std::nullopt).size(), 2u);
    }
}
