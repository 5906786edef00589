#pragma once
// The online score client (tag "API"), kept for the whole program. Both requests go to
// baseUrl + userUrl; a failed one is written to the debug log and calls nothing back.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Http.h"

#include <functional>
#include <string>

class Api final : public Component {
public:
    std::string baseUrl;  // scheme, host and any leading path; the program's own server replaces it
    std::string userUrl;  // the path of the scores, appended with no separator
    float connectTimeout = 5;  // seconds to reach the service
    float replyTimeout = 10;   // seconds for its reply

    using Callback = std::function<void(const std::string& body)>;

    static void describe(Describe<Api>& d);
    void Awake() override;

    // Posts the score as a form; on success reads the whole list again (on this component) and
    // hands its body to the callback.
    Routine SendScore(std::string name, int score, std::string ball_name, Callback callback);
    // Reads the list, for one ball or for all with ""; on success hands the body to the callback.
    Routine GetScore(Callback callback, std::string ballname);

    // baseUrl + userUrl, with ?ballname= and the url-encoded name when there is a filter.
    std::string scoresAddress(const std::string& ballname) const;

private:
    void log(const std::string& line) const;
    HttpTimeouts timeouts() const { return {connectTimeout, replyTimeout}; }
};
