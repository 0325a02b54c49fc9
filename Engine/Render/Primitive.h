#pragma once
#include <memory>

#include "Engine/Core/Type.h"
#include "Engine/Render/Mesh.h"

namespace Engine {

// An authored mesh description: a primitive and its parameters, all centred on the origin.
// Box: size. Plane: size.x by size.z, facing up. Sphere: radius. Cylinder, cone, capsule: radius
// and height along Y. Torus: radius of the ring and tubeRadius, lying flat. Disc: radius, facing up.
// segments count around the Y axis; rings count from bottom to top (spheres, capsules, tori).
struct Primitive {
    enum class Shape { Box, Sphere, Cylinder, Cone, Capsule, Torus, Disc, Plane };

    Shape primitive = Shape::Box;
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 1.0f;
    float tubeRadius = 0.15f;
    int segments = 16;
    int rings = 8;

    bool operator==(const Primitive&) const = default;
    static void Reflect(StructBuilder<Primitive>& b);

    // The geometry; equal descriptions share one mesh while someone holds it. Out-of-range
    // parameters are clamped to something drawable (segments 3..256, rings 2..128, sizes > 0).
    static std::shared_ptr<Mesh> Build(const Primitive& description);

    // How far, in pixels, the outline may stray from the true curve when one unit covers
    // pixelsPerUnit pixels: the deepest chord of a circle around the axis or of the profile.
    float OutlineError(float pixelsPerUnit) const;
    // The farthest an outline may stray at the size a part is drawn.
    static constexpr float DetailTolerance = 0.5f;
    // The same shape with fewer segments and rings where they would not show at that size: around
    // the axis and along the profile each, the coarsest count of a fixed ladder (the authored
    // count times (2/3)^k, so that equal parts at similar sizes share one mesh) whose outline
    // strays at most DetailTolerance pixels. Never finer than authored, never below 6 segments and
    // 4 rings (a cone or disc authored with fewer keeps them); boxes and planes are returned as they are.
    Primitive Simplified(float pixelsPerUnit) const;
};

}  // namespace Engine
