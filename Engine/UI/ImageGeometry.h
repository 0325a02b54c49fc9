#pragma once
#include <array>
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

// The shapes an Image draws, in its own frame: pure functions, testable without a screen.
namespace ImageGeometry {

enum class FillMethod { Horizontal, Vertical, Radial360 };

// The largest rect of the given aspect (width / height) centred in r.
Rect FitAspect(const Rect& r, float aspect);

// Cuts r (and its uv rect) to the filled part of a linear fill. Horizontal origins: 0 left,
// 1 right; vertical: 0 bottom, 1 top. amount is clamped to 0..1.
void LinearFill(Rect& r, Vector4& uv, FillMethod method, int origin, float amount);

// The filled part of a radial fill as triangles. Origins: 0 bottom, 1 right, 2 top, 3 left;
// the sweep starts at the origin's edge midpoint and turns about the centre.
std::vector<std::array<Vector2, 3>> RadialTriangles(const Rect& r, int origin, bool clockwise, float amount);
// How much of a point (in 0..1 of the rect) a radial fill covers, with an antialiased edge of
// about one pixel for a rect of the given size in pixels.
float RadialCoverage(const Vector2& unit, int origin, bool clockwise, float amount, const Vector2& pixelSize);

// The nine pieces of a sliced image: positions of the cuts along x and y (4 each) and the
// matching texture coordinates. border is left, bottom, right, top in r's units; it shrinks
// evenly when r is smaller than the borders.
struct Slices {
    std::array<float, 4> x, y, u, v;
};
Slices Slice(const Rect& r, Vector4 border, const Vector4& uv, const Vector4& uvBorder);

}  // namespace ImageGeometry
}  // namespace Engine
