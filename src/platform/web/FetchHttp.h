#pragma once
// The web client of the browser build: each request is one fetch of the page (Emscripten's fetch
// API over the browser's XMLHttpRequest). Its reply comes back in a callback on the main thread,
// between frames, and finishes the request's shared state; nothing blocks a frame.
//
// The browser applies its own rules: an address on another origin than the page's needs the
// server's CORS headers, and a failed request shows in the browser's console.

#include "platform/Http.h"

class FetchHttp final : public Http {
public:
    HttpRequest get(const std::string& url, const HttpTimeouts& timeouts = {}) override;
    HttpRequest postForm(const std::string& url, const HttpForm& form, const HttpTimeouts& timeouts = {}) override;

    // What a finished fetch becomes: 2xx is a reply, another status an HTTP error with its body,
    // status 0 (the browser gave no reply: unreachable, refused by CORS, timed out) a transport error.
    static HttpReply replyOf(int status, std::string body, const std::string& statusText);
};
