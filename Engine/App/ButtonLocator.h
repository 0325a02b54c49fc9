#pragma once
#include <optional>
#include <string>

#include "Engine/Core/Math.h"

namespace Engine {

class Runtime;

// Where a script's tap lands: the screen centre (pixels, bottom-left origin) of the first active
// object of that name that carries a button or toggle, searched through every scene in order.
std::optional<Vector2> LocateButton(Runtime& runtime, const std::string& name);

}  // namespace Engine
