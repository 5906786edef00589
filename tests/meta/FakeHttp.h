#pragma once
// A web client that sends nothing: it records each request, and the test answers it when it
// likes, so the order and timing of replies are the test's.

#include "platform/Http.h"

#include <string>
#include <vector>

class FakeHttp final : public Http {
public:
    struct Sent {
        std::string method;
        std::string url;
        HttpForm form;
        HttpTimeouts timeouts;
        std::shared_ptr<HttpRequest::State> state;
    };
    std::vector<Sent> sent;

    HttpRequest get(const std::string& url, const HttpTimeouts& timeouts) override {
        return record({"GET", url, {}, timeouts, std::make_shared<HttpRequest::State>()});
    }
    HttpRequest postForm(const std::string& url, const HttpForm& form, const HttpTimeouts& timeouts) override {
        return record({"POST", url, form, timeouts, std::make_shared<HttpRequest::State>()});
    }

    void answer(std::size_t i, int status, const std::string& body) {
        HttpReply r;
        r.status = status;
        r.body = body;
        if (status >= 400) r.error = "HTTP/1.1 " + std::to_string(status) + " Error";
        sent.at(i).state->finish(std::move(r));
    }
    void unreachable(std::size_t i) {
        HttpReply r;
        r.transportError = true;
        r.error = "request failed: Connection";
        sent.at(i).state->finish(std::move(r));
    }

private:
    HttpRequest record(Sent s) {
        sent.push_back(s);
        return HttpRequest(s.state);
    }
};
