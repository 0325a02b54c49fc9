/*
 * Flips window y to bottom-left origin: height 600, y 150 becomes 450.
 */
#include "Engine/Input/Pointer.h"

namespace Engine {

PointerEvent PointerEvent::FromWindow(Kind kind, float x, float y, int windowHeight, int pointerId) {
    return {kind, {x, static_cast<float>(windowHeight) - y}, pointerId};
}

}  // namespace Engine
