#pragma once
// The native web client: cpp-httplib on a few worker threads. A request is queued and taken by
// the first free worker; the reply is handed back through the request's shared state and read
// on the main thread.

#include "platform/Http.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class HttpClient final : public Http {
public:
    explicit HttpClient(int workers = 4);
    // Requests still queued fail as cancelled; those being sent end within their time-outs.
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
    HttpRequest queue(std::function<HttpReply()> send);
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
