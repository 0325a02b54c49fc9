#pragma once
#include "Engine/Core/Type.h"

namespace Engine {

// Where content sits inside a rect: nine positions.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// The position as fractions: x 0 left .. 1 right; y 0 top .. 1 bottom (measured downward).
inline Vector2 AnchorFraction(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

// Registers the names for reading and writing anchors by name.
void RegisterTextAnchorNames();

// Left, right, top and bottom insets in canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    static void Reflect(StructBuilder<RectOffset>& b) {
        b.Field("left", &RectOffset::left).Field("right", &RectOffset::right).Field("top", &RectOffset::top).Field("bottom", &RectOffset::bottom);
    }
};

}  // namespace Engine
