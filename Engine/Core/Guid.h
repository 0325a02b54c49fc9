#pragma once
#include <string>

namespace Engine {

// A random (version 4) GUID in the 8-4-4-4-12 lower-case hexadecimal form, drawn from the
// system's entropy source (not the game's seedable random stream).
std::string NewGuid();

}  // namespace Engine
