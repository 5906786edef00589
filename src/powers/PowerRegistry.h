#pragma once
// The eight ball powers by their exact class names. A ball attaches its power from here only:
// a name that is no power attaches nothing, whatever other class carries it.

#include <string>

class GameObject;
class IPower;

namespace powers {

// Adds the named power to the ball and returns it; nullptr when no power has that name.
IPower* attach(GameObject& ball, const std::string& name);
bool isPower(const std::string& name);

}  // namespace powers
