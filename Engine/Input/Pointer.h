#pragma once
#include "Engine/Core/Math.h"

namespace Engine {

// One pointer event: a finger or the mouse going down, moving or going up. Positions are screen
// pixels with the origin at the bottom-left and y growing upward.
struct PointerEvent {
    enum class Kind { Down, Move, Up };

    Kind kind = Kind::Move;
    Vector2 position{0, 0};
    int pointerId = 0;

    // An event from window coordinates (origin top-left, y down), converted here and only here.
    static PointerEvent FromWindow(Kind kind, float x, float y, int windowHeight, int pointerId = 0);
};

}  // namespace Engine
