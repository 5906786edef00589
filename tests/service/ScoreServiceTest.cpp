// The service over HTTP on loopback: what it stores, what it refuses, its limits and its list.
#include "ScoreService.h"
#include "ServiceStores.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

// Runs the score service on a loopback port and talks to it over HTTP, while the tests also read
// and write the same store directly, which separates what was answered from what was kept. Running
// binds before it starts and offers short calls to post a score and fetch the list. The store is
// declared before Running in each test, because the service uses it until it is destroyed. A store
// that fails on demand takes the database's place for the error test, and the rate limiter and the
// list writer are also checked without a server.
struct Running {
    explicit Running(ScoreStore& store, ScoreServiceOptions options = quiet()) : service(store, std::move(options)) {
        // Port 0 lets the system pick a free one, so tests running side by side do not collide.
        // bind returns the port chosen, which the clients need.
        port = service.bind("127.0.0.1", 0);
        service.start();
    }
    static ScoreServiceOptions quiet() {
        ScoreServiceOptions o;
        // 0 switches the limit off. All requests here come from one address, so a limit would soon
        // answer 429 in place of the result under test.
        o.requestsPerSecond = 0;
        return o;
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port);
        // A service that hangs then fails the test after 5 s without a reply instead of blocking
        // the whole run.
        c.set_read_timeout(5);
        return c;
    }
    httplib::Result post(const std::string& body) const {
        return client().Post("/scores", body, "application/x-www-form-urlencoded");
    }
    nlohmann::json list(const std::string& query = "") const {
        auto res = client().Get("/scores" + query);
        EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no reply");
        // The check above does not stop the test, so a missing reply has to be handled here; it
        // gives a JSON null.
        return res ? nlohmann::json::parse(res->body) : nlohmann::json();
    }

    ScoreService service;
    int port = 0;
};

// A database that is down.
struct DownStore final : ScoreStore {
    bool down = true;
    std::vector<ScoreRow> rows;
    void add(const ScoreRow& row) override {
        // Thrown before the row is added, so a failed post leaves nothing to be listed later.
        if (down) throw StoreError("connection refused");
        rows.push_back(row);
    }
    // The limit and the ball filter are ignored, which is enough for a test that stores a single
    // row.
    std::vector<ScoreRow> top(int, const std::optional<std::string>&) override {
        if (down) throw StoreError("connection refused");
        return rows;
    }
};

}  // namespace

class ScoreServiceTest : public testing::TestWithParam<Storage> {};
INSTANTIATE_TEST_SUITE_P(Both, ScoreServiceTest, testing::Values(Storage::sqlite, Storage::postgres), storageName);

TEST_P(ScoreServiceTest, aPostedScoreIsListedBestFirstAsTheGameReadsIt) {
    TestDatabase db(GetParam());
    SKIP_WITHOUT(db);
    auto store = db.open();
    Running s(*store);
    // The names are percent-encoded: %C3%A9 is the two UTF-8 bytes of é. The last one holds a
    // quote and SQL words, which have to be stored and returned as plain text.
    for (const char* body : {"name=ann&score=120&ball_name=Zei", "name=Zo%C3%A9%20B&score=4000&ball_name=Kushage",
                             "name=%27%29%3B%20DROP%20TABLE%20scores%3B--&score=120&ball_name=Kushage"}) {
        auto res = s.post(body);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 201) << res->body;
    }
    // The order of the array counts in this comparison, the order of fields inside an object does
    // not. Two scores are equal at 120, and the one posted first comes first.
    EXPECT_EQ(s.list(), nlohmann::json::parse(R"({"data": [
        {"name": "Zoé B", "score": 4000, "ball_name": "Kushage"},
        {"name": "ann", "score": 120, "ball_name": "Zei"},
        {"name": "'); DROP TABLE scores;--", "score": 120, "ball_name": "Kushage"}]})"));
    EXPECT_EQ(s.list("?ballname=Kushage")["data"].size(), 2u);
    EXPECT_EQ(s.list("?ballname=Zei")["data"][0]["name"], "ann");
    EXPECT_EQ(s.list("?ballname=")["data"].size(), 3u);  // an empty filter is no filter
}

TEST_P(ScoreServiceTest, theListIsBoundedToTheBest) {
    TestDatabase db(GetParam());
    SKIP_WITHOUT(db);
    auto store = db.open();
    // Written straight to the store, with scores from 10 to 1200 in rising order, so the list has
    // to sort as well as cut.
    for (int i = 1; i <= 120; ++i) store->add({"p" + std::to_string(i), i * 10, "Zei"});
    Running s(*store);
    const auto data = s.list()["data"];
    ASSERT_EQ(data.size(), 100u);
    EXPECT_EQ(data.front()["score"], 1200);
    // The best 100 of 120 are numbers 21 to 120, so the last one listed has 21 * 10 = 210.
    EXPECT_EQ(data.back()["score"], 210);
}

TEST(ScoreService, refusesWhatItCannotStoreWithAShortReasonAndStoresNothing) {
    TestDatabase db(Storage::sqlite);
    auto store = db.open();
    Running s(*store);
    // One character over the limit of 32.
    const std::string longName(33, 'a');
    struct Case { std::string body; const char* reason; } cases[] = {
        {"", "expected the fields"},
        {"name=ann&score=10", "expected the fields"},
        {"name=&score=10&ball_name=Zei", "name: 1 to 32"},
        {"name=" + longName + "&score=10&ball_name=Zei", "name: 1 to 32"},
        {"name=%FF%FE&score=10&ball_name=Zei", "name: not valid UTF-8"},
        {"name=%C0%AF&score=10&ball_name=Zei", "name: not valid UTF-8"},      // overlong "/"
        {"name=%ED%A0%80&score=10&ball_name=Zei", "name: not valid UTF-8"},   // a surrogate
        {"name=a%0Ab&score=10&ball_name=Zei", "name: not valid UTF-8"},       // a line break
        {"name=ann&score=-1&ball_name=Zei", "score:"},
        {"name=ann&score=%2B5&ball_name=Zei", "score:"},
        {"name=ann&score=12abc&ball_name=Zei", "score:"},
        {"name=ann&score=99999999999&ball_name=Zei", "score:"},
        {"name=ann&score=2000000001&ball_name=Zei", "score:"},
        {"name=ann&score=&ball_name=Zei", "score:"},
        {"name=ann&score=10&ball_name=zei", "ball_name:"},
        {"name=ann&score=10&ball_name=Zei%27%20OR%201%3D1", "ball_name:"},
    };
    // Several cases sit right at a limit or would get through a loose number parser: %2B5 decodes
    // to +5, 12abc begins with digits, 99999999999 does not fit in 32 bits, and 2000000001 is one
    // above the highest score accepted. Ball names are case-sensitive, so zei is refused where Zei
    // is not.
    for (const auto& [body, reason] : cases) {
        auto res = s.post(body);
        ASSERT_TRUE(res) << body;
        EXPECT_EQ(res->status, 400) << body;
        // Only a fragment of the reason is compared, so its wording can grow, but it must still
        // name the field at fault.
        EXPECT_NE(nlohmann::json::parse(res->body)["error"].get<std::string>().find(reason), std::string::npos)
            << body << " -> " << res->body;
    }
    // The values are valid, but the body is JSON and the service takes form fields only.
    auto json = s.client().Post("/scores", R"({"name":"ann","score":10,"ball_name":"Zei"})", "application/json");
    EXPECT_EQ(json->status, 400);
    auto unknownBall = s.client().Get("/scores?ballname=Nobody");
    EXPECT_EQ(unknownBall->status, 400);
    // Read from the store itself, after all the refusals, so a score kept in spite of its 400
    // would show here.
    EXPECT_TRUE(store->top(100, std::nullopt).empty());

    // The limits of what it keeps: 32 characters (not bytes), scores 0 and 2,000,000,000.
    for (const std::string body : {"name=" + std::string(32, 'b') + "&score=0&ball_name=Zei",
                                   "name=" + [] { std::string s; for (int i = 0; i < 32; ++i) s += "%C3%A9"; return s; }() +
                                       "&score=2000000000&ball_name=JahwisJoy"})
        EXPECT_EQ(s.post(body)->status, 201) << body;
    // The second name is 32 times a two-byte é, 64 bytes in all; a limit counted in bytes would
    // have refused it and left one row.
    EXPECT_EQ(store->top(100, std::nullopt).size(), 2u);
}

// A Range cuts the reply after the score is handled: a post with one is refused and stores
// nothing, so no player is told "failed" for a score that was kept (found by fuzzing).
TEST(ScoreService, aPostWithARangeStoresNothing) {
    TestDatabase db(Storage::sqlite);
    auto store = db.open();
    Running s(*store);
    const std::string body = "name=Di&score=119&ball_name=MobyDick";
    // The ranges differ in kind: a list with an odd first part, a start at byte 500, and the first
    // four bytes. The last could be met by an ordinary reply, so the refusal cannot depend on the
    // range being impossible.
    for (const char* range : {"bytes=-00,5-", "bytes=500-", "bytes=0-3"}) {
        auto res = s.client().Post("/scores", {{"Range", range}}, body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << range;
        EXPECT_GE(res->status, 400) << range;
        // The status alone would not do, since a score could be stored first and the reply spoiled
        // afterwards.
        EXPECT_TRUE(store->top(100, std::nullopt).empty()) << range;
    }
    // The same body without the header is accepted, so it was the Range that caused the refusals.
    EXPECT_EQ(s.post(body)->status, 201);
    EXPECT_EQ(store->top(100, std::nullopt).size(), 1u);
}

// The list is written out by hand: every text must still come back as it went in.
TEST(ScoreService, theListReadsBackAsJsonWhateverTheNames) {
    const std::vector<ScoreRow> rows = {
        {"plain", 0, "Zei"},
        {"quote \" back\\slash /", 2000000000, "Kushage"},
        {"tab\there\x01", 7, "Romulan"},  // control characters written from a database changed behind us
        {"Zoé ☃ 🎈", 12, "JahwisJoy"},
    };
    // The text is parsed and not compared as written, so any valid way of escaping a character
    // will do.
    const nlohmann::json read = nlohmann::json::parse(ScoreService::listJson(rows));
    ASSERT_EQ(read["data"].size(), rows.size());
    // The rows are not sorted by score, and each is expected at its own index: listJson keeps the
    // order it is given, and sorting is left to the store.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(read["data"][i], (nlohmann::json{{"name", rows[i].name}, {"score", rows[i].score},
                                                   {"ball_name", rows[i].ballName}}));
    }
    // With no rows the field must still be an empty array and not null, so a reader can loop over
    // it without a special case.
    EXPECT_EQ(nlohmann::json::parse(ScoreService::listJson({}))["data"], nlohmann::json::array());
    // A byte that is not UTF-8 becomes U+FFFD rather than an unreadable reply.
    EXPECT_EQ(nlohmann::json::parse(ScoreService::listJson({{"a\xFF" "b", 1, "Zei"}}))["data"][0]["name"], "a\uFFFDb");
}

TEST(ScoreService, listsComeFromMemoryUntilAScoreIsPostedOrTheyAreOld) {
    TestDatabase db(Storage::sqlite);
    auto store = db.open();
    ScoreServiceOptions options = Running::quiet();
    options.cacheSeconds = 0.3;
    Running s(*store, options);
    // This first request also puts the empty list in memory, which the next one is answered from.
    EXPECT_TRUE(s.list()["data"].empty());
    store->add({"behind", 50, "Zei"});  // written by someone else on the same database
    EXPECT_TRUE(s.list()["data"].empty()) << "answered from memory";
    EXPECT_EQ(s.post("name=ann&score=10&ball_name=Zei")->status, 201);
    // Two rows, not one: the post discards the remembered list and the store is read again, which
    // also brings in the row written behind the service's back.
    EXPECT_EQ(s.list()["data"].size(), 2u) << "a score posted here is seen at once";
    EXPECT_EQ(s.list("?ballname=Zei")["data"].size(), 2u);
    store->add({"late", 70, "Zei"});
    // 400 ms is longer than the 0.3 s a list is kept, so the next request has to go to the store.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The new row has the highest score, 70, so finding it first proves a fresh read.
    EXPECT_EQ(s.list()["data"][0]["name"], "late") << "an old list is read again";
}

TEST(ScoreService, aBodyTooLargeIsRefusedBeforeItIsRead) {
    TestDatabase db(Storage::sqlite);
    auto store = db.open();
    Running s(*store);
    // The three real fields are valid, so nothing but the size of the body can be the reason for
    // the refusal.
    auto res = s.post("name=ann&score=10&ball_name=Zei&padding=" + std::string(5000, 'x'));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    EXPECT_TRUE(store->top(100, std::nullopt).empty());
}

TEST(ScoreService, eachAddressGetsItsBurstThenTooManyRequests) {
    TestDatabase db(Storage::sqlite);
    auto store = db.open();
    ScoreServiceOptions options;
    // At this rate a single request is regained only after 100 s.
    options.requestsPerSecond = 0.01;  // no refill during the test
    options.burst = 3;
    Running s(*store, options);
    auto client = s.client();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client.Get("/scores")->status, 200) << i;
    auto refused = client.Get("/scores");
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->get_header_value("Retry-After"), "1");
    // This post uses a connection of its own and another method, yet it is refused as well: the
    // allowance belongs to the address and is shared by reads and posts.
    EXPECT_EQ(s.post("name=ann&score=10&ball_name=Zei")->status, 429);
    EXPECT_TRUE(store->top(100, std::nullopt).empty());
}

// Connections that arrive together before the service takes them are all let in at once: a
// connection the system drops is tried again by its client only a second later.
TEST(ScoreService, aCrowdOfConnectionsArrivingTogetherIsLetInAtOnce) {
    TestDatabase db(Storage::sqlite);
    auto store = db.open();
    // Running would start the service at once; here the time between bind and start is what is
    // tested.
    ScoreService service(*store, Running::quiet());
    const int port = service.bind("127.0.0.1", 0);  // listening, but taking no connection yet
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<pollfd> crowd;
    for (int i = 0; i < 100; ++i) {
        // Non-blocking, so connect returns at once and all 100 attempts are under way together
        // instead of one after another.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        // The result is not looked at, because a non-blocking connect normally reports that it is
        // still in progress; the outcome is collected below.
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        crowd.push_back({fd, POLLOUT, 0});
    }
    // A dropped connection is retried after a second: half of that is far more than loopback needs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    int connected = 0;
    for (pollfd& p : crowd) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        int error = -1;
        socklen_t size = sizeof error;
        // Past the deadline the time left is negative, which poll would take as waiting without
        // end, so it is raised to 0. A socket also becomes writable when its connect fails, so
        // SO_ERROR must be 0 before it is counted.
        if (poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) == 1 &&
            getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            ++connected;
    }
    EXPECT_EQ(connected, 100);
    // All are closed before the service starts, so it first meets a queue of connections whose
    // clients have left and must still answer the real one after them.
    for (pollfd& p : crowd) close(p.fd);
    service.start();  // and it serves as before
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/scores");
    EXPECT_TRUE(res && res->status == 200);
}

TEST(RateLimiter, refillsAtItsRatePerAddress) {
    RateLimiter limiter(2, 2);  // 2 per second, 2 at once
    // The time is passed in by hand, so the test needs no sleeping and its results do not depend
    // on the machine's speed.
    const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_FALSE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("b", t0));  // another address has its own bucket
    // 400 ms at 2 per second is 0.8 of a request, not enough for one. At 500 ms it is exactly 1,
    // so the refused try in between cost nothing.
    EXPECT_FALSE(limiter.allow("a", t0 + std::chrono::milliseconds(400)));
    EXPECT_TRUE(limiter.allow("a", t0 + std::chrono::milliseconds(500)));
    EXPECT_FALSE(limiter.allow("a", t0 + std::chrono::milliseconds(500)));
    // A long quiet spell fills the bucket to the burst, no more.
    const auto later = t0 + std::chrono::minutes(5);
    // Five minutes would earn 600 requests, but the bucket holds 2, so the third is refused.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(limiter.allow("a", later)) << i;
    EXPECT_FALSE(limiter.allow("a", later));
    EXPECT_TRUE(RateLimiter(0, 1).allow("a", t0));  // 0: no limit
}

TEST(ScoreService, aDatabaseErrorIsA503AndTheServiceGoesOn) {
    DownStore store;
    std::mutex m;
    std::vector<std::string> lines;
    ScoreServiceOptions options = Running::quiet();
    // The service can call this from its own threads, hence the lock. The mutex and the lines are
    // declared before the service so that they outlive it.
    options.log = [&](const std::string& line) {
        std::lock_guard lock(m);
        lines.push_back(line);
    };
    Running s(store, options);
    EXPECT_EQ(s.client().Get("/scores")->status, 503);
    auto res = s.post("name=ann&score=10&ball_name=Zei");
    EXPECT_EQ(res->status, 503);
    // The client learns only that the request failed; the cause appears in the log lines checked
    // below.
    EXPECT_EQ(res->body.find("connection refused"), std::string::npos);  // the database's words stay in the log
    store.down = false;
    // The same service recovers without a restart once the store answers again.
    EXPECT_EQ(s.post("name=ann&score=10&ball_name=Zei")->status, 201);
    EXPECT_EQ(s.list()["data"].size(), 1u);
    // A log line can come after its reply has arrived, so the service is stopped before the lines
    // are read; otherwise the last one could be missing.
    s.service.stop();
    std::lock_guard lock(m);
    // One line per request. A line is written once its reply is out, so their order may differ.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"127.0.0.1 GET /scores 200", "127.0.0.1 GET /scores 503 (connection refused)",
                                               "127.0.0.1 POST /scores 201",
                                               "127.0.0.1 POST /scores 503 (connection refused)"}));
}

TEST(ScoreService, servesAStaticFolderBesideTheScores) {
    TestDatabase db(Storage::sqlite);
    auto store = db.open();
    // The folder is placed next to the database, so a path that climbs out of it with .. leads to
    // where the database lies.
    const auto web = std::filesystem::path(db.setting()).parent_path() / "web";
    std::filesystem::create_directories(web);
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // service can read it.
    std::ofstream(web / "index.html") << "<p>inkroll</p>";
    std::ofstream(web / "game.wasm") << "wasm";
    ScoreServiceOptions options = Running::quiet();
    options.webFolder = web;
    Running s(*store, options);
    auto page = s.client().Get("/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<p>inkroll</p>");
    // Browsers compile WebAssembly while it downloads only when it arrives with this type.
    EXPECT_EQ(s.client().Get("/game.wasm")->get_header_value("Content-Type"), "application/wasm");
    // A path that leaves the folder gets the same 404 as a file that does not exist.
    EXPECT_EQ(s.client().Get("/../scores.db")->status, 404);
    // The folder must not hide the list, which is still answered at its own path.
    EXPECT_EQ(s.list()["data"].size(), 0u);
}
