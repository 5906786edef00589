// The native web client against a small server on loopback.
#include "platform/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Runs a real HTTP server on its own thread for the life of the object. The constructor returns
// only once the server is running, so a test can send requests at once, and the destructor stops
// the loop before joining the thread.
class LoopbackServer {
public:
    LoopbackServer() {
        // The handlers echo what arrived: GET gives back the decoded query parameter, POST the
        // content type and the raw body, so a test can see the form as it was encoded.
        server.Get("/scores", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("list " + req.get_param_value("ballname"), "text/plain");
        });
        server.Post("/scores", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the 0.1 s limit in the time-out test, and long enough to tell parallel
            // requests from consecutive ones.
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            res.set_content("late", "text/plain");
        });
        server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("database unavailable", "text/plain");
        });
        // The system picks a free port, so runs do not collide on a fixed one. Binding comes
        // before the thread starts, so the port is already known to url().
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        // stop() makes listen_after_bind return; without it join() would wait forever.
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// Polls until the request is finished. It has no limit of its own and relies on the request ending
// by reply, error or time-out.
HttpReply await(const HttpRequest& request) {
    while (!request.done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return request.reply();
}

}  // namespace

TEST(Http, urlEncodingKeepsPlainWordsAndEscapesEverythingElse) {
    // Escaping works on bytes: the two UTF-8 bytes of é become %C3%A9. A space is %20, and a
    // literal plus becomes %2B, so the two cannot be confused.
    struct Case { const char* in; const char* out; } cases[] = {
        {"Kushage", "Kushage"}, {"a-b.c_d~e", "a-b.c_d~e"}, {"", ""},
        {"two words", "two%20words"}, {"a&b=c?d#e/f+g%", "a%26b%3Dc%3Fd%23e%2Ff%2Bg%25"},
        {"'); DROP TABLE scores;--", "%27%29%3B%20DROP%20TABLE%20scores%3B--"}, {"\xC3\xA9", "%C3%A9"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(urlEncode(in), out) << in;
    // The pairs keep their given order. Only the = and & between them stay plain; an & inside a
    // value turns into %26.
    EXPECT_EQ(formBody({{"name", "Zoé & co"}, {"score", "42"}, {"ball_name", "Zei"}}),
              "name=Zo%C3%A9%20%26%20co&score=42&ball_name=Zei");
}

TEST(HttpClient, getAndPostReachTheServerAndReturnTheBody) {
    LoopbackServer server;
    HttpClient http;
    const HttpRequest get = http.get(server.url("/scores?ballname=Zei"));
    const HttpRequest post = http.postForm(server.url("/scores"), {{"name", "a b"}, {"score", "7"}});
    const HttpReply got = await(get);
    EXPECT_FALSE(got.failed()) << got.error;
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "list Zei");
    const HttpReply posted = await(post);
    EXPECT_EQ(posted.body, "application/x-www-form-urlencoded|name=a%20b&score=7");
    EXPECT_TRUE(posted.error.empty());
}

TEST(HttpClient, failuresAreTransportErrorsOrErrorStatusesWithATextForTheLog) {
    LoopbackServer server;
    HttpClient http;
    // A 503 is a complete reply, so it counts as failed but not as a transport error, and its text
    // has to contain the status number.
    const HttpReply status = await(http.get(server.url("/broken")));
    EXPECT_FALSE(status.transportError);
    EXPECT_EQ(status.status, 503);
    EXPECT_TRUE(status.failed());
    EXPECT_NE(status.error.find("503"), std::string::npos) << status.error;

    const HttpReply missing = await(http.get(server.url("/nothing-here")));
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.failed());

    // The second limit of 0.1 s runs out before the 0.6 s the handler sleeps. No reply arrived, so
    // the status stays 0.
    const HttpReply slow = await(http.get(server.url("/slow"), {1.0f, 0.1f}));
    EXPECT_TRUE(slow.transportError);
    EXPECT_EQ(slow.status, 0);
    EXPECT_FALSE(slow.error.empty());

    // An unusable address is also reported through the reply, so callers have one place to look
    // for errors.
    const HttpReply nonsense = await(http.get("not an address"));
    EXPECT_TRUE(nonsense.transportError);
}

TEST(HttpClient, aClosedPortIsATransportError) {
    int port = 0;
    {
        LoopbackServer gone;  // a port that was free a moment ago and is closed now
        // url("") is the prefix plus the port; cutting the prefix off leaves the digits. The block
        // then ends, and the server with it.
        port = std::stoi(gone.url("").substr(std::string("http://127.0.0.1:").size()));
    }
    HttpClient http;
    const HttpReply reply = await(http.get("http://127.0.0.1:" + std::to_string(port) + "/scores", {0.5f, 0.5f}));
    EXPECT_TRUE(reply.transportError);
    EXPECT_TRUE(reply.failed());
}

TEST(HttpClient, requestsRunSideBySideWithoutBlockingTheCaller) {
    LoopbackServer server;
    // Four workers for four requests, so none has to queue behind another.
    HttpClient http(4);
    const auto before = std::chrono::steady_clock::now();
    std::vector<HttpRequest> slow;
    for (int i = 0; i < 4; ++i) slow.push_back(http.get(server.url("/slow")));
    const auto queued = std::chrono::steady_clock::now();
    EXPECT_LT(queued - before, std::chrono::milliseconds(100));  // queuing never waits for a reply
    for (const HttpRequest& r : slow) EXPECT_FALSE(r.done());
    for (const HttpRequest& r : slow) EXPECT_EQ(await(r).body, "late");
    // Four at once take about one wait, not four.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2000));
}

// A loopback port whose connections the system takes but nobody ever answers.
class SilentPort {
public:
    // The port is left at 0 so that the system chooses one, and getsockname reads the choice back.
    // There is a listen but no accept: the system completes the connection by itself, so a client
    // connects and then waits for a reply.
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(fd_, 8), 0);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/scores"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Quitting while a server keeps the game waiting: the client goes at once, the request being
// sent is left unfinished (its worker ends by itself later), and the one queued is cancelled.
TEST(HttpClient, endsAtOnceWhileARequestWaitsForAServerThatNeverAnswers) {
    // Declared before the client, so the port stays open while the client is being destroyed.
    SilentPort silent;
    // One worker, so the second request has to queue behind the first. The unique_ptr lets the
    // test end the client at a chosen moment while the request handles live on.
    auto http = std::make_unique<HttpClient>(1);
    const HttpRequest waiting = http->get(silent.url(), {5, 30});
    const HttpRequest queued = http->get(silent.url(), {5, 30});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the worker is waiting for its reply
    ASSERT_FALSE(waiting.done());
    const auto before = std::chrono::steady_clock::now();
    http.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));  // not the 30 s time-out
    // The handles still answer after the client is gone. The queued request has been completed
    // with an error, so code polling it does not wait forever.
    ASSERT_TRUE(queued.done());
    EXPECT_TRUE(queued.reply().transportError);
    EXPECT_NE(queued.reply().error.find("cancelled"), std::string::npos);
    EXPECT_FALSE(waiting.done());
}
