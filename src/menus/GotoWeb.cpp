/*
 * Start throws on an address that isWebAddress refuses, and GoToWeb tests it again before passing
 * it to the openUrl hook.
 */
#include "menus/GotoWeb.h"

#include "platform/Engine.h"

#include <stdexcept>

void GotoWeb::describe(Describe<GotoWeb>& d) { d.field("address", &GotoWeb::address).method("GoToWeb", &GotoWeb::GoToWeb); }

bool GotoWeb::isWebAddress(const std::string& address) {
    const bool https = address.rfind("https://", 0) == 0, http = address.rfind("http://", 0) == 0;
    const std::size_t rest = https ? 8 : http ? 7 : 0;
    if (rest == 0 || address.size() == rest) return false;
    // Unsigned, so that bytes above 0x7f do not turn negative and fail the test against the space.
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
    return true;
}

void GotoWeb::Start() {
    if (!isWebAddress(address))
        throw std::runtime_error("GotoWeb on \"" + gameObject().path() + "\": \"" + address + "\" is not a web address");
}

void GotoWeb::GoToWeb() {
    if (engine().hooks.openUrl && isWebAddress(address)) engine().hooks.openUrl(address);
}
