#pragma once
// The local date, as the player's locale writes a short date ("23/12/2026", "12/23/26").

#include <string>

std::string shortLocalDate();
