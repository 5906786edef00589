#pragma once
// The web client: GET of an address, POST of a url-encoded form. A request never blocks the
// frame: it runs elsewhere (a worker natively, the browser's fetch on the web) and its reply is
// read on the main thread once done() says so. A routine waits for it frame by frame:
//
//   HttpRequest request = engine().http->get(url, timeouts);
//   while (!request.done()) co_await nextFrame();
//   if (request.reply().failed()) ...
//
// Several requests may be in flight; nothing orders their replies.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How long a request may wait, in seconds, before it fails as a transport error.
struct HttpTimeouts {
    float connectSeconds = 5;  // to reach the server
    float replySeconds = 10;   // for each read of the reply (and each write of the request)
};

struct HttpReply {
    bool transportError = false;  // no reply: unreachable server, time-out, malformed address
    int status = 0;               // the HTTP status; 0 without reply
    std::string error;            // why it failed, for the log; empty on success
    std::string body;

    // A transport error or an HTTP error status (400 and above).
    bool failed() const { return transportError || status >= 400; }
};

// One request in flight, shared between its caller and the backend. Copies see the same request.
class HttpRequest {
public:
    struct State;
    explicit HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool done() const;
    // The reply; only once done().
    const HttpReply& reply() const;

private:
    std::shared_ptr<State> state_;
};

using HttpForm = std::vector<std::pair<std::string, std::string>>;  // fields in order

class Http {
public:
    virtual ~Http() = default;
    virtual HttpRequest get(const std::string& url, const HttpTimeouts& timeouts = {}) = 0;
    // POST of the fields as application/x-www-form-urlencoded.
    virtual HttpRequest postForm(const std::string& url, const HttpForm& form, const HttpTimeouts& timeouts = {}) = 0;

    // The game's own server, chosen when the program starts (the embedded service or one named on
    // the command line); empty when the program chose none and the content's address holds.
    std::string gameServer;
};

// Percent-encoding of one form value or query value: letters, digits and "-._~" stay, every
// other byte becomes %XX (so a space is %20).
std::string urlEncode(std::string_view text);
std::string formBody(const HttpForm& form);

// What a request and its backend share. The backend writes the reply once, then sets finished;
// the caller reads the reply only after it has seen finished.
struct HttpRequest::State {
    HttpReply reply;
    std::atomic<bool> finished{false};

    void finish(HttpReply r) {
        reply = std::move(r);
        finished.store(true, std::memory_order_release);
    }
};

inline bool HttpRequest::done() const { return state_->finished.load(std::memory_order_acquire); }
inline const HttpReply& HttpRequest::reply() const { return state_->reply; }
