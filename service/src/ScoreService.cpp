#include "ScoreService.h"

#include "ScoreForm.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace {

void refuse(httplib::Response& res, int status, const std::string& reason) {
    res.status = status;
    res.set_content(nlohmann::json{{"error", reason}}.dump(), "application/json");
}

// The database's own words for a 503, kept for the request's log line (the logger runs on the
// thread that handled the request) rather than sent to the client.
thread_local std::string storeFailure;

// The server with its step for one request within reach, so a stream is served without a socket.
class StreamServer final : public httplib::Server {
public:
    using httplib::Server::process_request;
};

const std::string* param(const httplib::Request& req, const char* name) {
    auto it = req.params.find(name);
    return it == req.params.end() ? nullptr : &it->second;
}

}  // namespace

ScoreService::ScoreService(ScoreStore& store, ScoreServiceOptions options)
    : store_(store), options_(std::move(options)), limiter_(options_.requestsPerSecond, options_.burst),
      server_(std::make_unique<StreamServer>()) {
    routes();
}

ScoreService::~ScoreService() { stop(); }

// Written out directly rather than built as a JSON tree: a list is 100 rows and most of a GET's
// time went into the tree's allocations. The library still writes every text (escapes, UTF-8).
std::string ScoreService::listJson(const std::vector<ScoreRow>& rows) {
    std::string out = "{\"data\":[";
    out.reserve(64 + rows.size() * 80);
    // Names are checked UTF-8 when stored; a row changed behind the service is shown, not fatal.
    auto text = [&out](const std::string& s) {
        out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += i == 0 ? "{\"name\":" : ",{\"name\":";
        text(rows[i].name);
        out += ",\"score\":";
        out += std::to_string(rows[i].score);
        out += ",\"ball_name\":";
        text(rows[i].ballName);
        out += '}';
    }
    out += "]}";
    return out;
}

std::string ScoreService::list(const std::string& ball) {
    const auto now = std::chrono::steady_clock::now();
    const auto maxAge = std::chrono::duration<double>(options_.cacheSeconds);
    const std::uint64_t generation = generation_.load();
    if (options_.cacheSeconds > 0) {
        std::lock_guard lock(cacheMutex_);
        auto it = cache_.find(ball);
        if (it != cache_.end() && it->second.generation == generation && now - it->second.at < maxAge)
            return it->second.body;
    }
    std::optional<std::string> filter;
    if (!ball.empty()) filter = ball;
    std::string body = listJson(store_.top(options_.listLength, filter));
    if (options_.cacheSeconds > 0) {
        // Stamped with the count read before the query: a score stored meanwhile makes it stale.
        std::lock_guard lock(cacheMutex_);
        cache_[ball] = {body, now, generation};
    }
    return body;
}

void ScoreService::routes() {
    httplib::Server& s = *server_;
    const int threads = options_.threads;
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    s.set_payload_max_length(options_.maxBodyBytes);
    s.set_keep_alive_max_count(1000);
    // Headers and body go out as separate writes: without this a reply waits for the delayed ACK.
    s.set_tcp_nodelay(true);
    s.set_read_timeout(5);
    s.set_write_timeout(5);

    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (limiter_.allow(req.remote_addr, RateLimiter::Clock::now())) return httplib::Server::HandlerResponse::Unhandled;
        res.set_header("Retry-After", "1");
        refuse(res, 429, "too many requests");
        return httplib::Server::HandlerResponse::Handled;
    });
    s.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (req.path == options_.path) res.set_header("Access-Control-Allow-Origin", "*");
    });

    s.Get(options_.path, [this](const httplib::Request& req, httplib::Response& res) {
        std::string ball;
        if (const std::string* b = param(req, "ballname"); b && !b->empty()) {
            if (!scoreform::isBallName(*b)) return refuse(res, 400, "ballname: not a ball of the game");
            ball = *b;
        }
        try {
            res.set_content(list(ball), "application/json");
        } catch (const StoreError& e) {
            refuse(res, 503, "the scores are unavailable, try again later");
            storeFailure = e.what();
        }
    });

    s.Post(options_.path, [this](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0)
            return refuse(res, 400, "expected a url-encoded form");
        // The reply to a Range is cut after the handler has run: a score stored, then a 416, would
        // tell the player it failed. A post is answered whole or refused before anything is stored.
        if (req.has_header("Range")) return refuse(res, 400, "a score is posted without a Range header");
        auto checked = scoreform::check(param(req, "name"), param(req, "score"), param(req, "ball_name"));
        if (auto* refusal = std::get_if<scoreform::Refusal>(&checked)) return refuse(res, 400, refusal->reason);
        const ScoreRow& row = std::get<ScoreRow>(checked);
        try {
            store_.add(row);
            generation_.fetch_add(1);
            res.status = 201;
            res.set_content(listJson({row}), "application/json");
        } catch (const StoreError& e) {
            refuse(res, 503, "the score could not be stored, try again later");
            storeFailure = e.what();
        }
    });

    if (!options_.webFolder.empty()) {
        if (!s.set_mount_point("/", options_.webFolder.string()))
            throw std::runtime_error("cannot serve " + options_.webFolder.string() + ": not a folder");
        s.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    }

    if (options_.log) {
        s.set_logger([log = options_.log](const httplib::Request& req, const httplib::Response& res) {
            std::string line = req.remote_addr + " " + req.method + " " + req.path + " " + std::to_string(res.status);
            if (!storeFailure.empty()) line += " (" + storeFailure + ")";
            storeFailure.clear();
            log(line);
        });
    }
}

bool ScoreService::answer(httplib::Stream& stream) {
    bool closed = false;
    return static_cast<StreamServer&>(*server_).process_request(stream, true, closed, [](httplib::Request&) {});
}

int ScoreService::bind(const std::string& host, int port) {
    socket_t listening = INVALID_SOCKET;
    server_->set_socket_options([&listening](socket_t sock) {
        httplib::default_socket_options(sock);
        listening = sock;
    });
    const int bound = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
    server_->set_socket_options(httplib::default_socket_options);
    if (bound < 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    // The library listens with room for 5 connections not yet taken. Past that the system drops
    // new ones, and each client tries again only a second later: a crowd arriving together (a
    // game's players after a reconnect, keep-alive connections closing in step) waited a second
    // or more. The system's own limit instead.
    if (::listen(listening, SOMAXCONN) != 0)
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(bound));
    return bound;
}

void ScoreService::run() { server_->listen_after_bind(); }

void ScoreService::start() {
    thread_ = std::thread([this] { run(); });
    // stop() only reaches a server that runs: wait until it does.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ScoreService::stop() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}
