/*
 * Maps a power's name to a function that adds that component to a ball. Attaching and checking a
 * name share one lookup, so they accept the same names, and a new power needs its own row in the
 * table.
 */
#include "powers/PowerRegistry.h"

#include "platform/GameObject.h"
#include "powers/Babushka.h"
#include "powers/Bambata.h"
#include "powers/JahwisJoy.h"
#include "powers/Kushage.h"
#include "powers/LightStorm.h"
#include "powers/MobyDick.h"
#include "powers/Romulan.h"
#include "powers/Zei.h"

#include <algorithm>
#include <iterator>

namespace {

struct PowerClass {
    const char* name;
    IPower& (*attach)(GameObject&);
};

// Each instantiation is a plain function with the same signature, which lets the table hold its
// address.
template <class P> IPower& add(GameObject& ball) { return ball.addComponent<P>(); }

constexpr PowerClass kPowers[] = {
    {"Zei", add<Zei>},           {"LightStorm", add<LightStorm>}, {"Kushage", add<Kushage>}, {"MobyDick", add<MobyDick>},
    {"Babushka", add<Babushka>}, {"Bambata", add<Bambata>},       {"JahwisJoy", add<JahwisJoy>}, {"Romulan", add<Romulan>},
};

const PowerClass* named(const std::string& name) {
    // Compares the text, case included: "zei" finds nothing.
    const auto* it = std::find_if(std::begin(kPowers), std::end(kPowers), [&](const PowerClass& p) { return name == p.name; });
    return it == std::end(kPowers) ? nullptr : it;
}

}  // namespace

IPower* powers::attach(GameObject& ball, const std::string& name) {
    const PowerClass* power = named(name);
    return power ? &power->attach(ball) : nullptr;
}

bool powers::isPower(const std::string& name) { return named(name) != nullptr; }
