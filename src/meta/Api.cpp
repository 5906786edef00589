/*
 * Reads and posts scores over HTTP in routines that wait frame by frame for the reply. A
 * successful post starts a read, so the caller's callback receives the list and not the answer to
 * the post.
 */
#include "meta/Api.h"

#include "platform/Engine.h"

void Api::describe(Describe<Api>& d) {
    d.field("baseUrl", &Api::baseUrl)
        .field("userUrl", &Api::userUrl)
        .field("connectTimeout", &Api::connectTimeout)
        .field("replyTimeout", &Api::replyTimeout);
}

void Api::Awake() {
    // When this is not the kept object, the rest is skipped and baseUrl stays as described.
    if (!engine().keepFirstOfTag(gameObject())) return;
    if (engine().http && !engine().http->gameServer.empty()) baseUrl = engine().http->gameServer;
}

std::string Api::scoresAddress(const std::string& ballname) const {
    const std::string address = baseUrl + userUrl;
    // With userUrl "/scores" and the name "Zei" the address ends in "/scores?ballname=Zei".
    return ballname.empty() ? address : address + "?ballname=" + urlEncode(ballname);
}

void Api::log(const std::string& line) const { engine().debugLog.write(line); }

// The parameters are taken by value because the routine goes on after the caller's own strings may
// be gone.
Routine Api::GetScore(Callback callback, std::string ballname) {
    const std::string address = scoresAddress(ballname);
    log(address);
    if (!engine().http) {
        log("no web client on this platform");
        co_return;
    }
    const HttpRequest request = engine().http->get(address, timeouts());
    while (!request.done()) co_await nextFrame();
    const HttpReply& reply = request.reply();
    if (reply.failed()) {
        log(reply.error);
        co_return;
    }
    log(reply.body);
    callback(reply.body);
}

Routine Api::SendScore(std::string name, int score, std::string ball_name, Callback callback) {
    if (!engine().http) {
        log("no web client on this platform");
        co_return;
    }
    const HttpForm form = {{"name", name}, {"score", std::to_string(score)}, {"ball_name", ball_name}};
    const HttpRequest request = engine().http->postForm(baseUrl + userUrl, form, timeouts());
    while (!request.done()) co_await nextFrame();
    if (request.reply().failed()) {
        log(request.reply().error);
        co_return;
    }
    log("Form upload complete!");
    // The read runs as its own routine, so this one ends without waiting for it.
    startRoutine(GetScore(std::move(callback), ""));
}
