#pragma once
// The link to the game's web page, opened in the system's browser.

#include "platform/Component.h"
#include "platform/Describe.h"

#include <string>

class GotoWeb final : public Component {
public:
    std::string address;  // the page; a setting of the scene

    static void describe(Describe<GotoWeb>& d);
    void Start() override;  // refuses an address that is not a plain web address
    void GoToWeb();
    // Only http and https addresses without spaces or control characters are opened: the
    // browser must never be asked to run a file or another program's link.
    static bool isWebAddress(const std::string& address);
};
