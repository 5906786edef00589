#pragma once
// The ball a run is played with when it is chosen on the command line (--ball NAME) rather
// than in the shop: the shop's catalogue entry whose powerScriptName is NAME becomes the
// equipped ball for this program, without buying or saving anything.

#include <string>

class Engine;

// Equips the named ball once the inventory exists; false while it does not exist yet (call
// again before a later frame). A name that no ball of the catalogue carries throws
// std::invalid_argument listing the names there are.
bool equipBallNamed(Engine& engine, const std::string& powerScriptName);
