#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Render/Primitive.h"

namespace Engine {

// How many pixels one unit of an object's own space covers on screen around a point of it: the
// view-projection's vertical scale over the point's depth, times the target's half height and the
// object's largest axis scale. Infinite for a point at or behind the eye (drawn at full detail).
float PixelsPerUnit(const Matrix4& viewProj, float halfHeight, const Matrix4& model, const Vector3& localPoint);

// Chooses a primitive's description for its size on screen, frame after frame. The outline of
// the chosen one strays at most Primitive::DetailTolerance pixels from the true curve. It gets
// finer at once when that would be exceeded, but coarser only once the part has shrunk a fifth
// past the size where the coarser one would do, so a part that breathes or sways around that
// size keeps one mesh instead of flickering between two.
class PrimitiveDetail {
public:
    const Primitive& Choose(const Primitive& authored, float pixelsPerUnit);

private:
    Primitive _authored;
    Primitive _chosen;
    float _weighedAt = 0;  // the size on screen the choice was last made for
    bool _valid = false;
};

}  // namespace Engine
