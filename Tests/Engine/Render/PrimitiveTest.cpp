// Primitive meshes: well-formed, outward-facing, sized by their parameters, shared when equal.
#include <gtest/gtest.h>

#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/Primitive.h"

namespace Engine {
namespace {

using S = Primitive::Shape;

// One row of the table below: a shape and the corners of the box its mesh must fill.
struct Case {
    const char* name;
    Primitive shape;
    Vector3 min, max;
};

Primitive Make(S kind, float radius, float height, Vector3 size = {1, 1, 1}, float tube = 0.15f) {
    Primitive p;
    p.primitive = kind;
    p.radius = radius;
    p.height = height;
    p.size = size;
    p.tubeRadius = tube;
    p.segments = 12;
    p.rings = 8;
    return p;
}

TEST(Primitive, EveryShapeIsClosedOverItsBoundsWithOutwardUnitNormals) {
    const Case cases[] = {
        {"box", Make(S::Box, 0, 0, {2, 1, 0.5f}), {-1, -0.5f, -0.25f}, {1, 0.5f, 0.25f}},
        {"plane", Make(S::Plane, 0, 0, {4, 1, 2}), {-2, 0, -1}, {2, 0, 1}},
        {"sphere", Make(S::Sphere, 0.5f, 0), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"cylinder", Make(S::Cylinder, 0.3f, 2), {-0.3f, -1, -0.3f}, {0.3f, 1, 0.3f}},
        {"cone", Make(S::Cone, 0.4f, 1), {-0.4f, -0.5f, -0.4f}, {0.4f, 0.5f, 0.4f}},
        {"capsule", Make(S::Capsule, 0.25f, 1.5f), {-0.25f, -0.75f, -0.25f}, {0.25f, 0.75f, 0.25f}},
        {"torus", Make(S::Torus, 1, 0, {1, 1, 1}, 0.2f), {-1.2f, -0.2f, -1.2f}, {1.2f, 0.2f, 1.2f}},
        {"disc", Make(S::Disc, 0.7f, 0), {-0.7f, 0, -0.7f}, {0.7f, 0, 0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = Primitive::Build(c.shape);
        ASSERT_GT(mesh->triangleCount(), 0u);
        // The loop below reads the indices in threes, so a remainder would take it past the end.
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        EXPECT_TRUE(Math::Approximately(mesh->boundsMin(), c.min, 1e-3f));
        EXPECT_TRUE(Math::Approximately(mesh->boundsMax(), c.max, 1e-3f));
        for (const auto& v : mesh->vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        int inward = 0;
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            ASSERT_LT(mesh->indices[i + 2], mesh->vertices.size());
            const auto& a = mesh->vertices[mesh->indices[i]];
            const auto& b = mesh->vertices[mesh->indices[i + 1]];
            const auto& d = mesh->vertices[mesh->indices[i + 2]];
            // The cross product of two edges has twice the triangle's area as its length, so zero
            // means corners that coincide or lie in a line. Its direction follows the order of the
            // corners.
            const Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
            EXPECT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
            // The face direction has to agree with the sum of the corner normals; a triangle wound
            // the other way gives a negative product. At right angles counts as wrong too.
            if (glm::dot(face, a.normal + b.normal + d.normal) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST(Primitive, EqualDescriptionsShareOneMeshAndBadParametersStayDrawable) {
    const Primitive a = Make(S::Sphere, 0.5f, 1);
    // Compares the pointers, so two separate meshes with the same vertices would fail.
    EXPECT_EQ(Primitive::Build(a), Primitive::Build(a));
    EXPECT_NE(Primitive::Build(a), Primitive::Build(Make(S::Sphere, 0.6f, 1)));

    // A negative radius, a height that is not a number and no segments at once: the mesh must
    // still have triangles, with finite x and y.
    Primitive bad = Make(S::Cylinder, -1, std::nanf(""));
    bad.segments = 0;
    const auto mesh = Primitive::Build(bad);
    EXPECT_GT(mesh->triangleCount(), 0u);
    for (const auto& v : mesh->vertices) ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
}

TEST(Primitive, AMeshFilterRebuildsWhenItsDescriptionChanges) {
    MeshFilter filter;
    filter.primitive(Make(S::Box, 0, 0, {1, 1, 1}));
    const auto box = filter.mesh();
    EXPECT_NEAR(box->boundsMax().x, 0.5f, 1e-5f);
    filter.primitive(Make(S::Box, 0, 0, {3, 1, 1}));
    // A box is centred on its origin, so a width of 3 ends at 1.5.
    EXPECT_NEAR(filter.mesh()->boundsMax().x, 1.5f, 1e-5f);
    auto model = Primitive::Build(Make(S::Cone, 1, 1));
    filter.mesh(model);
    EXPECT_EQ(filter.mesh(), model);  // a loaded model wins over the description
}

}  // namespace
}  // namespace Engine
