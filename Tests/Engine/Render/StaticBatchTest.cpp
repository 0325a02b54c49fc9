// Merging the still parts of a hierarchy into one mesh per material, and drawing the result.
#include <gtest/gtest.h>

#include <functional>

#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/StaticBatch.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Tests/Engine/Render/SampleScene.h"
#include "Tests/Support/OffscreenWindow.h"

namespace Engine {
namespace {

MeshRenderer* Box(Transform* parent, Vector3 position, Vector3 scale, std::shared_ptr<Material> material) {
    GameObject* o = GameObject::Create("Box", parent);
    o->transform().localPosition(position);
    o->transform().localScale(scale);
    o->AddComponent<MeshFilter>();  // a unit box
    MeshRenderer* r = o->AddComponent<MeshRenderer>();
    r->material(std::move(material));
    return r;
}

// Two red boxes (one mirrored) and a blue one become one mesh of two parts in the batch's space;
// a glass box stays as it was; the merged faces still face outward. A part run by a behaviour of
// its own (here one that batches itself) is left to it.
TEST(StaticBatch, MergesOpaquePiecesByMaterialAndSwitchesTheOriginalsOff) {
    Runtime runtime;
    GameObject* root = GameObject::Create("Shelf");
    root->transform().position({10, 0, 0});
    root->transform().eulerAngles({0, 90, 0});
    auto red = Material::Create({1, 0, 0, 1}), blue = Material::Create({0, 0, 1, 1}), glass = Material::Create({1, 1, 1, 0.3f}, true);
    MeshRenderer* a = Box(&root->transform(), {0, 0, 0}, {1, 1, 1}, red);
    MeshRenderer* b = Box(&root->transform(), {3, 0, 0}, {-1, 1, 1}, red);
    MeshRenderer* c = Box(&a->transform(), {0, 2, 0}, {1, 1, 1}, blue);
    MeshRenderer* d = Box(&root->transform(), {0, 5, 0}, {1, 1, 1}, glass);
    GameObject* jar = GameObject::Create("Jar", &root->transform());
    jar->transform().localPosition({0, 10, 0});
    MeshRenderer* e = Box(&jar->transform(), {0, 0, 0}, {1, 1, 1}, red);
    Box(&jar->transform(), {0, 1, 0}, {1, 1, 1}, blue);
    auto* inner = jar->AddComponent<StaticBatch>();
    auto* batch = root->AddComponent<StaticBatch>();
    runtime.Step(1.0 / 60);

    EXPECT_EQ(batch->mergedRenderers(), 3);
    EXPECT_EQ(inner->mergedRenderers(), 2);
    EXPECT_FALSE(e->enabled());
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(d->enabled());
    MeshRenderer* merged = nullptr;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>())
        if (r->enabled() && r != d && &r->transform().parent()->gameObject() == root) merged = r;
    ASSERT_TRUE(merged);
    const Mesh& mesh = *merged->filter()->mesh();
    EXPECT_TRUE(mesh.heightInUv);

    ASSERT_EQ(mesh.subMeshes.size(), 2u);
    ASSERT_EQ(merged->materials().size(), 2u);
    EXPECT_EQ(merged->materials()[0], red);
    EXPECT_EQ(merged->materials()[1], blue);
    EXPECT_EQ(mesh.subMeshes[0].indexCount, 2 * a->filter()->mesh()->indices.size());
    // In the root's own space: from the first box's corner to the mirrored box's far side.
    EXPECT_TRUE(Math::Approximately(mesh.boundsMin(), {-0.5f, -0.5f, -0.5f}));
    EXPECT_TRUE(Math::Approximately(mesh.boundsMax(), {3.5f, 2.5f, 0.5f}));
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto& v = mesh.vertices;
        const Vector3 p0 = v[mesh.indices[i]].position, p1 = v[mesh.indices[i + 1]].position, p2 = v[mesh.indices[i + 2]].position;
        const Vector3 face = glm::cross(p1 - p0, p2 - p0);
        ASSERT_GT(glm::dot(face, v[mesh.indices[i]].normal), 0) << "triangle " << i / 3 << " faces inward";
        // Heights within each piece run from 0 at its bottom to 1 at its top.
        EXPECT_GE(v[mesh.indices[i]].uv.y, 0.0f);
        EXPECT_LE(v[mesh.indices[i]].uv.y, 1.0f);
    }
}

// What merging leaves held: the merged mesh at its own size, and none of the pieces' own meshes
// (built again if asked for); a mesh a piece shares with a part still drawn stays.
TEST(StaticBatch, LetsGoOfThePiecesMeshesAndKeepsNoSpareRoom) {
    Runtime runtime;
    GameObject* root = GameObject::Create("Shelf");
    auto wood = Material::Create({0.5f, 0.3f, 0.1f, 1}), glass = Material::Create({1, 1, 1, 0.3f}, true);
    std::vector<MeshRenderer*> pieces;
    for (int i = 0; i < 5; ++i) {
        pieces.push_back(Box(&root->transform(), {float(i), 0, 0}, {1, 1, 1}, wood));
        Primitive sphere;
        sphere.primitive = Primitive::Shape::Sphere;
        sphere.radius = 0.2f + 0.01f * float(i);
        pieces.back()->filter()->primitive(sphere);
    }
    MeshRenderer* jar = Box(&root->transform(), {0, 3, 0}, {1, 1, 1}, glass);
    jar->filter()->primitive(pieces[0]->filter()->primitive());
    std::vector<std::weak_ptr<Mesh>> built;
    size_t vertices = 0;
    for (MeshRenderer* p : pieces) built.push_back(p->filter()->mesh()), vertices += p->filter()->mesh()->vertices.size();
    const std::weak_ptr<Mesh> shared = jar->filter()->mesh();
    root->AddComponent<StaticBatch>();
    runtime.Step(1.0 / 60);

    EXPECT_FALSE(shared.expired());
    EXPECT_EQ(built[0].lock(), shared.lock());
    for (size_t i = 1; i < built.size(); ++i) EXPECT_TRUE(built[i].expired()) << "piece " << i;
    ASSERT_TRUE(pieces[3]->filter()->mesh());
    EXPECT_EQ(pieces[3]->filter()->mesh()->vertices.size(), vertices / 5);  // built again on asking (spheres of one detail)
    const Mesh* merged = nullptr;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>())
        if (r->enabled() && r != jar) merged = r->filter()->mesh().get();
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->vertices.size(), vertices);
    EXPECT_EQ(merged->vertices.capacity(), merged->vertices.size());
    EXPECT_EQ(merged->indices.capacity(), merged->indices.size());
}

// Merged pieces darken toward their own bottoms, as each piece drawn alone does, and surfaces
// drawn by the same program that are not merged (a floor, a box in front) keep their own heights.
TEST(StaticBatch, MergedPiecesAreDrawnAsThePiecesDrawnAlone) {
    constexpr int W = 120, H = 160;
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, W, H, false);
    const auto draw = [&](bool batched) {
        using S = Primitive::Shape;
        Runtime runtime;
        Testing::SampleScene s;
        GameObject* cameraObject = GameObject::Create("Camera");
        cameraObject->transform().position({0, 2.2f, -3.2f});
        cameraObject->transform().eulerAngles({25, 0, 0});
        s.camera = cameraObject->AddComponent<Camera>();
        GameObject* sun = GameObject::Create("Light");
        sun->transform().eulerAngles({48, 32, 0});
        sun->AddComponent<Light>();
        Testing::AddShape(s, "Floor", Testing::Shape(S::Plane, 0.5f, 1, {8, 1, 8}), {0.6f, 0.5f, 0.4f, 1}, {0, 0, 1});
        GameObject* stack = GameObject::Create("Stack");
        for (int i = 0; i < 2; ++i) {
            const float y = 0.4f + 0.8f * static_cast<float>(i);
            Testing::AddShape(s, "Smooth", Testing::Shape(S::Box, 0.5f, 1, {0.8f, 0.8f, 0.8f}), {0.9f, 0.3f, 0.3f, 1}, {-0.6f, y, 0.6f}, {0, 20, 0},
                              &stack->transform());
            Testing::AddShape(s, "Faceted", Testing::Shape(S::Box, 0.5f, 1, {0.8f, 0.8f, 0.8f}), {0.3f, 0.4f, 0.9f, 1}, {0.6f, y, 0.6f}, {0, -20, 0},
                              &stack->transform(), true);
        }
        Testing::AddShape(s, "Front", Testing::Shape(S::Box, 0.5f, 1, {0.5f, 0.5f, 0.5f}), {0.3f, 0.8f, 0.4f, 1}, {0, 0.25f, -0.9f}, {0, 30, 0});
        if (batched) stack->AddComponent<StaticBatch>();
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(window->PollEvents());
            runtime.Step(1.0 / 60);
            window->Present();
        }
        if (batched) EXPECT_EQ(stack->GetComponent<StaticBatch>()->mergedRenderers(), 4);
        std::string error;
        EXPECT_TRUE(window->ReadPixels(rgba, &error)) << error;
        return rgba;
    };
    const auto alone = draw(false), merged = draw(true);
    // The same pixels (a level apart at most: merging finds the heights on the CPU).
    EXPECT_EQ(Testing::DifferingPixels(alone, merged, 1), 0u);
}

}  // namespace
}  // namespace Engine
