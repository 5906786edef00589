/*
 * Builds form bodies from percent-encoded names and values: the fields a = "b c" and d = "&"
 * become a=b%20c&d=%26.
 */
#include "platform/Http.h"

#include <cstdio>

std::string urlEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Read as unsigned, since a negative char would print more than the two hex digits that fit
    // beside the % and the terminator.
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string formBody(const HttpForm& form) {
    std::string body;
    for (const auto& [name, value] : form) {
        if (!body.empty()) body += '&';
        body += urlEncode(name) + '=' + urlEncode(value);
    }
    return body;
}
