// The module goes into the executable only if every block its header names lies inside it:
// the player would quietly leave out what it cannot reach, and the intro's card refuses it.
#pragma once

#include <string>

namespace resources {

// The first damage found, as "at byte N: what", or "" for a whole module.
std::string ModuleDamage(const std::string& module);

}  // namespace resources
