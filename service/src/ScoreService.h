#pragma once
// The score service over HTTP: POST of a url-encoded form (name, score, ball_name) stores a
// score, GET answers {"data": [{"name", "score", "ball_name"}, ...]}, best first, optionally
// for one ball (?ballname=NAME). Optionally serves a folder of static files beside it.

#include "RateLimiter.h"
#include "ScoreStore.h"

#include <filesystem>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
class Stream;
}

struct ScoreServiceOptions {
    std::string path = "/scores";       // where the scores live
    int listLength = 100;               // rows in a reply
    std::size_t maxBodyBytes = 4096;    // larger requests get 413
    double requestsPerSecond = 20;      // per client address; 0: no limit
    double burst = 40;                  // requests an address may make at once
    int threads = 64;                   // connections served at once
    // How long a list may be answered from memory. A score posted here clears it at once; one
    // written to the database by another service shows within this time. 0: every GET reads.
    double cacheSeconds = 1;
    std::filesystem::path webFolder;    // static files served at "/"; empty: none
    // One line per request; none when empty.
    std::function<void(const std::string&)> log;
};

class ScoreService {
public:
    ScoreService(ScoreStore& store, ScoreServiceOptions options);
    ~ScoreService();  // stops serving
    ScoreService(const ScoreService&) = delete;
    ScoreService& operator=(const ScoreService&) = delete;

    // Binds host:port (port 0: any free port) and returns the port; throws when it cannot.
    int bind(const std::string& host, int port);
    // Serves until stop(), on the calling thread.
    void run();
    // Serves on a thread of its own until stop() or destruction.
    void start();
    void stop();

    // Reads one request from a connection's stream and writes the reply to it on the calling
    // thread, as the server does for each request on a socket (the fuzz target drives it
    // without one). False when the stream held no request that could be answered.
    bool answer(httplib::Stream& stream);

    // The reply body for a list of rows.
    static std::string listJson(const std::vector<ScoreRow>& rows);

private:
    void routes();
    // The reply body of a GET: the list of one ball ("" for all) from memory or from the store.
    std::string list(const std::string& ball);

    struct Cached {
        std::string body;
        std::chrono::steady_clock::time_point at;
        std::uint64_t generation;
    };

    ScoreStore& store_;
    ScoreServiceOptions options_;
    RateLimiter limiter_;
    std::atomic<std::uint64_t> generation_{0};  // counts the scores stored through this service
    std::mutex cacheMutex_;
    std::map<std::string, Cached> cache_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
};
