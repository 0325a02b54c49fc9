#include "Engine/Render/PrimitiveDetail.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

float PixelsPerUnit(const Matrix4& viewProj, float halfHeight, const Matrix4& model, const Vector3& localPoint) {
    const Vector4 world = model * Vector4(localPoint, 1.0f);
    // Rows of the view-projection: w is the depth, and the second row's length the vertical
    // scale (the view's rotation keeps lengths, so this is the projection's own).
    const float w = viewProj[0][3] * world.x + viewProj[1][3] * world.y + viewProj[2][3] * world.z + viewProj[3][3] * world.w;
    if (!(w > 1e-4f)) return std::numeric_limits<float>::infinity();
    const float vertical = glm::length(Vector3{viewProj[0][1], viewProj[1][1], viewProj[2][1]});
    const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
    return halfHeight * vertical * scale / w;
}

const Primitive& PrimitiveDetail::Choose(const Primitive& authored, float pixelsPerUnit) {
    if (!_valid || !(authored == _authored)) {
        _authored = authored;
        _chosen = authored.Simplified(pixelsPerUnit);
        _weighedAt = pixelsPerUnit;
        _valid = true;
    } else if (_chosen.OutlineError(pixelsPerUnit) > Primitive::DetailTolerance) {
        _chosen = authored.Simplified(pixelsPerUnit);
        _weighedAt = pixelsPerUnit;
    } else if (!(pixelsPerUnit >= _weighedAt * 0.99f && pixelsPerUnit <= _weighedAt * 1.01f)) {
        // Another size (by more than 1 %) since last weighed: what a part a quarter bigger would need,
        // taken only when coarser than what is drawn.
        const Primitive coarser = authored.Simplified(pixelsPerUnit * 1.25f);
        if (coarser.segments <= _chosen.segments && coarser.rings <= _chosen.rings && !(coarser == _chosen)) _chosen = coarser;
        _weighedAt = pixelsPerUnit;
    }
    return _chosen;
}

}  // namespace Engine
