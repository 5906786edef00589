/*
 * Runs HTTP exchanges on detached worker threads. A GET or a form POST is wrapped in a closure,
 * queued with a fresh shared state and handed back at once; a worker takes it, performs the
 * exchange and finishes the state. A job leaves the queue under its mutex, either to a worker or
 * to the destructor, so only one of them finishes its state.
 */
#include "platform/HttpClient.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// "http://host:port/path?query" as the server part and the rest ("/" when there is none).
struct SplitUrl {
    std::string server;
    std::string target;
};

SplitUrl split(const std::string& url) {
    const auto scheme = url.find("://");
    // The search starts after the scheme's own slashes, at index 7 for http, or they would be
    // taken for the start of the path.
    const auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (slash == std::string::npos) return {url, "/"};
    return {url.substr(0, slash), url.substr(slash)};
}

std::chrono::microseconds micros(float seconds) {
    return std::chrono::microseconds(static_cast<long long>(seconds * 1e6f));
}

template <class Send> HttpReply exchange(const std::string& url, const HttpTimeouts& timeouts, Send send) {
    HttpReply reply;
    const SplitUrl parts = split(url);
    httplib::Client client(parts.server);
    if (!client.is_valid()) {
        reply.transportError = true;
        reply.error = "not a valid address: " + url;
        return reply;
    }
    client.set_connection_timeout(micros(timeouts.connectSeconds));
    client.set_read_timeout(micros(timeouts.replySeconds));
    client.set_write_timeout(micros(timeouts.replySeconds));
    client.set_tcp_nodelay(true);  // a form goes out in two writes: do not wait for the ACK between them
    httplib::Result result = send(client, parts.target);
    if (!result) {
        reply.transportError = true;
        reply.error = "request to " + url + " failed: " + httplib::to_string(result.error());
        return reply;
    }
    // An error status such as 404 is still a reply: transportError stays false and the body is
    // kept, while failed() and error report it.
    reply.status = result->status;
    reply.body = result->body;
    if (reply.failed()) reply.error = "HTTP/1.1 " + std::to_string(result->status) + " " + result->reason;
    return reply;
}

}  // namespace

HttpClient::HttpClient(int workers) {
    // The thread captures the shared queue, not this, because a detached worker can outlive the
    // client.
    for (int i = 0; i < workers; ++i) std::thread([queue = queue_] { work(queue); }).detach();
}

HttpClient::~HttpClient() {
    std::deque<Job> left;
    {
        std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
        left.swap(queue_->jobs);
    }
    queue_->wake.notify_all();
    for (Job& job : left) {
        HttpReply cancelled;
        cancelled.transportError = true;
        cancelled.error = "cancelled: the program is ending";
        job.state->finish(std::move(cancelled));
    }
}

HttpRequest HttpClient::get(const std::string& url, const HttpTimeouts& timeouts) {
    return queue([url, timeouts] {
        return exchange(url, timeouts, [](httplib::Client& c, const std::string& target) { return c.Get(target); });
    });
}

HttpRequest HttpClient::postForm(const std::string& url, const HttpForm& form, const HttpTimeouts& timeouts) {
    // The form is encoded here, on the caller's thread, and the job owns the result; the inner
    // lambda can refer to it because it runs only within the exchange call.
    return queue([url, body = formBody(form), timeouts] {
        return exchange(url, timeouts, [&body](httplib::Client& c, const std::string& target) {
            return c.Post(target, body, "application/x-www-form-urlencoded");
        });
    });
}

HttpRequest HttpClient::queue(std::function<HttpReply()> send) {
    auto state = std::make_shared<HttpRequest::State>();
    {
        std::lock_guard lock(queue_->mutex);
        queue_->jobs.push_back({state, std::move(send)});
    }
    queue_->wake.notify_one();
    return HttpRequest(state);
}

// A worker ends once the client is gone and its own exchange, if any, is over. The request's
// state is shared with its caller, so finishing one nobody reads any more is harmless.
void HttpClient::work(const std::shared_ptr<Queue>& queue) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(queue->mutex);
            queue->wake.wait(lock, [&] { return queue->stopping || !queue->jobs.empty(); });
            // Checked before taking a job: the destructor empties the queue under the same lock
            // that sets stopping, so front() would have nothing to return.
            if (queue->stopping) return;
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        // Sent outside the lock, so a slow server holds up neither queueing nor the other workers.
        job.state->finish(job.send());
    }
}
