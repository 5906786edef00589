#pragma once
// The native web client: cpp-httplib on a few worker threads. A request is queued and taken by
// the first free worker; the reply is handed back through the request's shared state and read
// on the main thread.

#include "platform/Http.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class HttpClient final : public Http {
public:
    explicit HttpClient(int workers = 4);
    // Returns at once, so that quitting never waits for a server that does not answer: requests
    // still queued fail as cancelled, and those being sent are left to their workers, which end
    // on their own when the exchange does and touch nothing of this client after it is gone.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequest get(const std::string& url, const HttpTimeouts& timeouts = {}) override;
    HttpRequest postForm(const std::string& url, const HttpForm& form, const HttpTimeouts& timeouts = {}) override;

private:
    struct Job {
        std::shared_ptr<HttpRequest::State> state;
        std::function<HttpReply()> send;
    };
    // The queue, owned together by the client and every worker: whichever ends last frees it.
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Job> jobs;
        bool stopping = false;
    };
    HttpRequest queue(std::function<HttpReply()> send);
    static void work(const std::shared_ptr<Queue>& queue);

    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
};
