/*
 * Turns a GET or a form POST into one browser fetch and returns a request that the end of that
 * fetch completes. Each call fills a Pending, which send hands over as a raw pointer in userData
 * and finished takes back and frees. Success and failure arrive in the same callback, so replyOf
 * alone decides what counts as an error.
 */
#include "platform/web/FetchHttp.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

namespace {

// One fetch in flight: everything the browser reads until the fetch ends lives here.
struct Pending {
    std::shared_ptr<HttpRequest::State> state;
    std::string url;
    std::string body;
    std::vector<const char*> headers;  // name, value, ..., null
};

void finished(emscripten_fetch_t* fetch) {
    // Owning the Pending again frees it on return, after its url and state have been used below.
    std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
    std::string body;
    // The bytes are copied out because emscripten_fetch_close releases the fetch together with its
    // data.
    if (fetch->data && fetch->numBytes > 0) body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    HttpReply reply = FetchHttp::replyOf(fetch->status, std::move(body), fetch->statusText);
    if (reply.transportError) reply.error = pending->url + ": " + reply.error;
    emscripten_fetch_close(fetch);
    pending->state->finish(std::move(reply));
}

HttpRequest send(const char* method, std::unique_ptr<Pending> pending, const HttpTimeouts& timeouts) {
    HttpRequest request(pending->state);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, method, sizeof attr.requestMethod - 1);
    // Without this attribute the success callback would get no body in fetch->data.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser has one limit for the whole exchange.
    attr.timeoutMSecs = static_cast<unsigned long>((timeouts.connectSeconds + timeouts.replySeconds) * 1000);
    attr.onsuccess = finished;
    attr.onerror = finished;
    if (!pending->headers.empty()) attr.requestHeaders = pending->headers.data();
    if (!pending->body.empty()) {
        attr.requestData = pending->body.data();
        attr.requestDataSize = pending->body.size();
    }
    // Ownership leaves this function before the fetch starts, because the url, body and headers
    // must outlive it: attr holds pointers into them.
    Pending* owned = pending.release();
    attr.userData = owned;
    if (!emscripten_fetch(&attr, owned->url.c_str())) {
        // No fetch started, so no callback will come: the Pending is freed here and the request
        // finished, or its caller would wait forever.
        std::unique_ptr<Pending> back(owned);
        back->state->finish(FetchHttp::replyOf(0, "", "the browser refused the request"));
    }
    return request;
}

std::unique_ptr<Pending> pendingFor(const std::string& url) {
    auto pending = std::make_unique<Pending>();
    pending->state = std::make_shared<HttpRequest::State>();
    pending->url = url;
    return pending;
}

}  // namespace

HttpReply FetchHttp::replyOf(int status, std::string body, const std::string& statusText) {
    HttpReply reply;
    reply.status = status;
    if (status == 0) {
        reply.transportError = true;
        reply.error = statusText.empty() ? "no reply (unreachable, refused or timed out)" : statusText;
        return reply;
    }
    reply.body = std::move(body);
    // A 404 with the text "Not Found" gives "HTTP 404 Not Found"; the body stays and
    // transportError is not set.
    if (status < 200 || status >= 300) reply.error = "HTTP " + std::to_string(status) + (statusText.empty() ? "" : " " + statusText);
    return reply;
}

HttpRequest FetchHttp::get(const std::string& url, const HttpTimeouts& timeouts) {
    return send("GET", pendingFor(url), timeouts);
}

HttpRequest FetchHttp::postForm(const std::string& url, const HttpForm& form, const HttpTimeouts& timeouts) {
    auto pending = pendingFor(url);
    pending->body = formBody(form);
    pending->headers = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    return send("POST", std::move(pending), timeouts);
}
