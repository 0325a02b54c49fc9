// The liquid in a bottle: its surface plane, the wobble from movement, and the bottle's colour.
#include <gtest/gtest.h>

#include "Engine/Render/Liquid.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {
namespace {

TEST(Liquid, TheSurfaceStandsAtTheLevelAcrossTheMeshHeight) {
    Runtime runtime;
    auto* volume = GameObject::Create("Liquid")->AddComponent<LiquidVolume>();
    // Levels run from the lowest y of the mesh to its highest: with y from -1 to 3, a level of
    // 0.25 gives -1 + 0.25 * 4 = 0. The last pair shows that a level above 1 is held at the top,
    // 3, instead of rising past the mesh.
    for (const auto& [level, height] : {std::pair{0.0f, -1.0f}, {0.25f, 0.0f}, {1.0f, 3.0f}, {2.0f, 3.0f}}) {
        volume->level(level);
        const Vector4 plane = volume->LocalSurfacePlane({-1, -1, -1}, {1, 3, 1});
        EXPECT_TRUE(Math::Approximately(Vector3(plane), {0, 1, 0}));
        EXPECT_FLOAT_EQ(plane.w, height) << level;
    }
    // A turned bottle keeps measuring along its own up axis.
    volume->transform().eulerAngles({0, 0, 40});
    volume->level(0.5f);
    EXPECT_FLOAT_EQ(volume->LocalSurfacePlane({-1, -1, -1}, {1, 1, 1}).w, 0.0f);
}

TEST(Liquid, MovingTheBottleWobblesTheSurfaceWhichSettlesBack) {
    Runtime runtime;
    GameObject* bottle = GameObject::Create("Bottle");
    auto* volume = bottle->AddComponent<LiquidVolume>();
    runtime.Step(1.0 / 60);
    runtime.Step(1.0 / 60);
    // Nothing has moved yet, so the tilt must be exactly zero; what is measured below then comes
    // from the movement alone.
    EXPECT_EQ(volume->tilt(), Vector2(0, 0));
    float strongest = 0;
    for (int i = 0; i < 20; ++i) {
        bottle->transform().Translate({0.05f, 0, 0});  // 3 m/s to the right
        runtime.Step(1.0 / 60);
        // The surface swings, so the peak over all the steps is kept; the tilt left at the last
        // step may be well below it.
        strongest = std::max(strongest, std::abs(volume->tilt().x));
    }
    EXPECT_GT(strongest, 0.05f);
    EXPECT_LE(strongest, 0.35f);
    const Vector4 plane = volume->LocalSurfacePlane({-1, -1, -1}, {1, 1, 1});
    EXPECT_LT(plane.y, 1.0f);  // tipped while it moves
    // 360 steps of 1/60 s are six seconds at rest. The limit is small rather than zero, as a swing
    // that dies away need not end exactly there.
    for (int i = 0; i < 60 * 6; ++i) runtime.Step(1.0 / 60);
    EXPECT_LT(glm::length(volume->tilt()), 0.002f);
}

TEST(Liquid, TheBottlesColourReachesItsLiquidsAndSmashingHidesIt) {
    Runtime runtime;
    GameObject* bottle = GameObject::Create("Bottle");
    auto* glass = bottle->AddComponent<LiquidBottle>();
    GameObject* inner = GameObject::Create("Liquid", &bottle->transform());
    auto* volume = inner->AddComponent<LiquidVolume>();
    // Switched off before the colour is set, so the colour has to reach volumes on inactive
    // children too.
    inner->SetActive(false);
    glass->color({0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(volume->liquidColor(), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_GT(volume->surfaceColor().r, 0.2f);  // the surface band is lighter
    glass->Smash();
    EXPECT_FALSE(bottle->activeSelf());
}

}  // namespace
}  // namespace Engine
