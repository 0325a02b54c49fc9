// Primitives drawn with the detail their size on screen needs: the outline stays within the
// tolerance, the choice does not flicker, equal parts share a mesh, and the frame draws it.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <set>

#include "Engine/Core/Screen.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/PrimitiveDetail.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Runtime.h"
#include "Tests/Engine/Render/SampleScene.h"
#include "Tests/Support/OffscreenWindow.h"

namespace Engine {
namespace {

using S = Primitive::Shape;

Primitive Round(S shape, int segments, int rings, float radius = 0.5f, float tube = 0.1f) {
    Primitive p;
    p.primitive = shape;
    p.radius = radius;
    p.tubeRadius = tube;
    p.height = 1.5f;
    p.segments = segments;
    p.rings = rings;
    return p;
}

TEST(PrimitiveDetail, ASmallPartGetsTheCoarsestCountsWhoseOutlineStaysWithinTheTolerance) {
    struct Case {
        const char* name;
        Primitive authored;
        float pixelsPerUnit;
        int segments, rings;  // worked out by hand from the chord depth r (1 - cos(pi / n))
    };
    const Case cases[] = {
        // 250 px across: the authored 24 x 16 already strays 4 px, so it stays as it is.
        {"big sphere", Round(S::Sphere, 24, 16), 1000, 24, 16},
        // 5 px of radius: 8 segments stray 0.38 px (6 would stray 0.67); 4 rings 0.38 px.
        {"small sphere", Round(S::Sphere, 24, 16), 10, 8, 4},
        // 1 px: the least that is still round.
        {"tiny sphere", Round(S::Sphere, 24, 16), 2, 6, 4},
        // A ring reaching 30 px keeps its 24 segments (16 would stray 0.58 px); its tube of 5 px
        // needs 8 of its 16 rings (5 would stray 0.95 px).
        {"torus", Round(S::Torus, 24, 16, 0.5f, 0.1f), 50, 24, 8},
        // Authored with fewer than the least: kept.
        {"five-sided cone", Round(S::Cone, 5, 8, 0.3f), 3, 5, 8},
        {"box", [] { Primitive b; b.segments = 40; return b; }(), 1, 40, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Primitive chosen = c.authored.Simplified(c.pixelsPerUnit);
        EXPECT_EQ(chosen.segments, c.segments);
        EXPECT_EQ(chosen.rings, c.rings);
        if (!(chosen == c.authored)) {
            EXPECT_LE(chosen.OutlineError(c.pixelsPerUnit), Primitive::DetailTolerance);
        }
        EXPECT_EQ(chosen.radius, c.authored.radius);
        EXPECT_EQ(chosen.primitive, c.authored.primitive);
    }
    // Parts of nearly the same size land on the same rung, so they can share a mesh.
    const Primitive part = Round(S::Capsule, 12, 8, 0.1f);
    EXPECT_EQ(part.Simplified(40), part.Simplified(43));
    EXPECT_LT(part.Simplified(40).segments, 12);
    // No screen (a point at the eye) or a bad figure: as authored.
    EXPECT_EQ(part.Simplified(std::numeric_limits<float>::infinity()), part);
    EXPECT_EQ(part.Simplified(std::nanf("")), part);
}

TEST(PrimitiveDetail, TheChoiceIsFinerAtOnceButCoarserOnlyWellPastTheSwitch) {
    const Primitive authored = Round(S::Sphere, 24, 16);
    PrimitiveDetail detail;
    // Shrinking from 60 to 4 pixels a unit and growing back, 1 % a frame: every frame's outline
    // stays within the tolerance, and the choice changes once per rung, not back and forth.
    std::vector<float> sizes;
    for (float ppu = 60; ppu > 4; ppu *= 0.99f) sizes.push_back(ppu);
    for (float ppu = 4; ppu < 60; ppu *= 1.01f) sizes.push_back(ppu);
    int changes = 0;
    Primitive last = detail.Choose(authored, sizes.front());
    std::set<int> rungs{last.segments};
    for (float ppu : sizes) {
        const Primitive now = detail.Choose(authored, ppu);
        EXPECT_LE(now.OutlineError(ppu), Primitive::DetailTolerance) << "at " << ppu;
        changes += !(now == last);
        rungs.insert(now.segments);
        last = now;
    }
    EXPECT_GE(rungs.size(), 3u);
    EXPECT_LE(changes, 2 * static_cast<int>(rungs.size()) + 2);

    // Swaying a tenth around the size where it last got coarser keeps that one choice.
    PrimitiveDetail sway;
    float at = 30;
    Primitive before = sway.Choose(authored, at);
    while (sway.Choose(authored, at) == before) at *= 0.995f;  // just past a switch to coarser
    const Primitive coarser = sway.Choose(authored, at);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(sway.Choose(authored, at * (i % 2 ? 1.1f : 0.92f)), coarser);
    // Grown a quarter past it, it is finer again at once.
    EXPECT_GT(sway.Choose(authored, at * 1.6f).segments, coarser.segments);
}

TEST(PrimitiveDetail, EqualPartsAtAlikeSizesShareOneCoarserMeshAndModelsAreDrawnAsLoaded) {
    MeshFilter a, b;
    a.primitive(Round(S::Sphere, 24, 16));
    b.primitive(Round(S::Sphere, 24, 16));
    const auto drawn = a.DrawnMesh(10);
    EXPECT_EQ(drawn, b.DrawnMesh(10.2f));
    EXPECT_LT(drawn->triangleCount(), a.mesh()->triangleCount());
    EXPECT_EQ(a.DrawnMesh(2000), a.mesh());  // close up: the authored mesh itself

    MeshFilter model;
    auto loaded = std::make_shared<Mesh>();
    model.mesh(loaded);
    EXPECT_EQ(model.DrawnMesh(1), loaded);
}

TEST(PrimitiveDetail, PixelsPerUnitFollowTheDepthTheViewAndTheObjectsScale) {
    const float halfHeight = 500;
    const Matrix4 projection = glm::perspective(glm::radians(60.0f), 0.5f, 0.1f, 100.0f);
    const Matrix4 view = glm::lookAt(Vector3{0, 0, 0}, Vector3{0, 0, -1}, Vector3{0, 1, 0});
    const Matrix4 viewProj = projection * view;
    const float expected = halfHeight / std::tan(glm::radians(30.0f)) / 10;  // at 10 units
    EXPECT_NEAR(PixelsPerUnit(viewProj, halfHeight, glm::translate(Matrix4(1), {3, 1, -10}), Vector3(0)), expected, expected * 1e-4f);
    EXPECT_NEAR(PixelsPerUnit(viewProj, halfHeight, glm::scale(glm::translate(Matrix4(1), {0, 0, -10}), {1, 2, 1}), Vector3(0)), 2 * expected, expected * 1e-3f);
    // Turning the camera changes nothing at the same depth.
    const Matrix4 turned = projection * glm::lookAt(Vector3{0, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 1, 0});
    EXPECT_NEAR(PixelsPerUnit(turned, halfHeight, glm::translate(Matrix4(1), {-10, 0, 0}), Vector3(0)), expected, expected * 1e-4f);
    EXPECT_TRUE(std::isinf(PixelsPerUnit(viewProj, halfHeight, glm::translate(Matrix4(1), {0, 0, 5}), Vector3(0))));  // behind
}

// In a frame: the ball far away is drawn with fewer triangles, close up and when faceted as authored.
TEST(PrimitiveDetail, TheFrameDrawsSmoothPartsByTheirSizeAndFacetedOnesAsAuthored) {
    constexpr int W = 180, H = 390;
    Runtime runtime;
    std::unique_ptr<Window> window;
    ASSIGN_OFFSCREEN_WINDOW_OR_SKIP(window, W, H, false);
    Testing::SampleScene scene = Testing::BuildSampleScene();
    auto& render = runtime.Service<RenderSystem>();
    render.staticLayer(false);
    scene.bubbles->GetComponent<ParticleRenderer>()->enabled(false);  // their count varies frame to frame
    auto* ball = scene.sphere->GetComponent<MeshRenderer>();
    const size_t authored = scene.sphere->GetComponent<MeshFilter>()->mesh()->triangleCount();
    const auto drawnByBall = [&] {
        const auto frame = [&] {
            runtime.Step(1.0 / 60);
            window->Present();
            return render.lastFrame().triangles;
        };
        ball->enabled(true);
        const size_t with = frame();
        ball->enabled(false);
        const size_t without = frame();
        ball->enabled(true);
        return with - without;
    };
    const Vector3 home = scene.sphere->transform().position();
    scene.sphere->transform().position(home + Vector3{0, 0, 6});  // farther along the view
    EXPECT_LT(drawnByBall(), authored / 2);
    scene.sphere->transform().position(scene.camera->transform().position() + scene.camera->transform().forward() * 1.2f);
    EXPECT_EQ(drawnByBall(), authored);
    scene.sphere->transform().position(home + Vector3{0, 0, 6});
    ball->material()->flatShading(true);
    EXPECT_EQ(drawnByBall(), authored);
}

}  // namespace
}  // namespace Engine
