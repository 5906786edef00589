// The score service on any bytes a client may send on one connection: request line, query
// string, headers and body, read and answered as the server does for a socket, up to eight
// requests in a row. Whatever comes in, a reply is well formed, a score is stored only with a
// 201 and only when it passes the form's checks, and every JSON reply is one the game can read.

#include "ScoreForm.h"
#include "ScoreService.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The rows in memory, best first, equal scores in the order they came.
class MemoryStore final : public ScoreStore {
public:
    std::vector<ScoreRow> rows;

    void add(const ScoreRow& row) override { rows.push_back(row); }
    std::vector<ScoreRow> top(int limit, const std::optional<std::string>& ballName) override {
        std::vector<ScoreRow> out;
        for (const ScoreRow& r : rows)
            if (!ballName || r.ballName == *ballName) out.push_back(r);
        std::stable_sort(out.begin(), out.end(), [](const ScoreRow& a, const ScoreRow& b) { return a.score > b.score; });
        if (out.size() > static_cast<std::size_t>(limit)) out.resize(static_cast<std::size_t>(limit));
        return out;
    }
};

// One connection: the fuzzer's bytes to read, the replies written.
class Connection final : public httplib::Stream {
public:
    Connection(const char* data, std::size_t size) : data_(data), size_(size) {}
    std::string written;

    bool exhausted() const { return at_ == size_; }
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, std::size_t size) override {
        const std::size_t n = std::min(size, size_ - at_);
        std::memcpy(ptr, data_ + at_, n);
        at_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        written.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = "127.0.0.1", port = 40000; }
    void get_local_ip_and_port(std::string& ip, int& port) const override { ip = "127.0.0.1", port = 8080; }
    socket_t socket() const override { return INVALID_SOCKET; }

private:
    const char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The reply being checked, printed with a finding for its triage.
std::string lastReply;

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\nreply:\n%s\n", what, lastReply.c_str());
    std::abort();
}

// A stored row is one the form accepts as it is.
void checkStored(const ScoreRow& row) {
    const std::string score = std::to_string(row.score);
    const auto checked = scoreform::check(&row.name, &score, &row.ballName);
    if (!std::holds_alternative<ScoreRow>(checked) || std::get<ScoreRow>(checked) != row) finding("stored a row the form refuses");
}

// A JSON reply is {"error": text} or {"data": [rows]}, rows of a ball of the game, best first.
void checkJsonBody(const std::string& body) {
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object()) finding("a JSON reply that is not an object");
    if (reply.contains("error")) {
        if (!reply["error"].is_string()) finding("an error that is not a text");
        return;
    }
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_array()) finding("a reply with neither error nor data");
    long long previous = scoreform::kMaxScore;
    for (const nlohmann::json& row : *data) {
        if (!row.is_object() || !row["name"].is_string() || !row["score"].is_number_integer() ||
            !row["ball_name"].is_string())
            finding("a row without its three fields");
        if (!scoreform::isBallName(row["ball_name"].get<std::string>())) finding("a row of no ball");
        const long long score = row["score"].get<long long>();
        if (score < 0 || score > previous) finding("rows out of order or out of range");
        previous = score;
    }
}

// One reply: "HTTP/1.1 NNN ...", headers, then as many body bytes as its Content-Length says.
// Returns its status.
int checkReply(const std::string& reply) {
    lastReply = reply;
    if (reply.rfind("HTTP/1.1 ", 0) != 0 || reply.size() < 12) finding("no status line");
    const int status = std::atoi(reply.c_str() + 9);
    if (status < 100 || status > 599) finding("no status");
    const std::size_t headEnd = reply.find("\r\n\r\n");
    if (headEnd == std::string::npos) finding("no end of headers");
    const std::string head = reply.substr(0, headEnd);
    const std::string body = reply.substr(headEnd + 4);
    // A whole reply as sent (a client may ask for parts of it, for it compressed, or for the
    // headers only).
    const bool whole = head.find("Content-Range:") == std::string::npos && head.find("Content-Encoding:") == std::string::npos && !body.empty();
    if (whole && head.find("Content-Type: application/json") != std::string::npos) checkJsonBody(body);
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryStore store;
    ScoreServiceOptions options;
    options.requestsPerSecond = 0;  // every request reaches the routes
    ScoreService service(store, options);
    Connection connection(reinterpret_cast<const char*>(data), size);
    for (int request = 0; request < 8 && !connection.exhausted(); ++request) {
        const std::size_t rowsBefore = store.rows.size();
        connection.written.clear();
        const bool answered = service.answer(connection);
        if (connection.written.empty()) {
            if (store.rows.size() != rowsBefore) finding("stored without a reply");
            break;
        }
        const int status = checkReply(connection.written);
        if (store.rows.size() != rowsBefore + (status == 201 ? 1 : 0)) finding("stored without a 201, or a 201 without storing");
        if (status == 201) checkStored(store.rows.back());
        if (!answered) break;
    }
    return 0;
}
