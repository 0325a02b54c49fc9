// Cameras: rays through screen points and the way back, and which camera is the main one.
#include <gtest/gtest.h>

#include "Engine/Core/Screen.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {
namespace {

class CameraTest : public ::testing::Test {
protected:
    // Fixes a portrait screen, on which the literal points below depend: its centre is (270, 585).
    void SetUp() override { Screen::Size(540, 1170); }
    Camera* MakeCamera(Vector3 position, Vector3 euler, float depth = 0) {
        GameObject* o = GameObject::Create("Camera");
        o->transform().position(position);
        o->transform().eulerAngles(euler);
        Camera* c = o->AddComponent<Camera>();
        c->depth(depth);
        return c;
    }
    Runtime runtime;
};

TEST_F(CameraTest, TheScreenCentreLooksAlongForwardAndCornersSpanTheFieldOfView) {
    Camera* camera = MakeCamera({1, 2, 3}, {90, 0, 0});  // looking straight down
    const Ray centre = camera->ScreenPointToRay({270, 585});
    EXPECT_TRUE(Math::Approximately(centre.direction, {0, -1, 0}));
    // Rays start on the near plane, not at the eye. Looking straight down from y = 2, that is 2
    // minus the near distance.
    EXPECT_TRUE(Math::Approximately(centre.origin, Vector3{1, 2 - camera->nearClipPlane(), 3}));

    camera->transform().eulerAngles({0, 0, 0});
    // Screen y grows upwards, so 1170 is the top edge. The field of view is vertical, and the edge
    // ray is half of it away from forward.
    const Ray top = camera->ScreenPointToRay({270, 1170});
    EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * Math::Rad2Deg, camera->fieldOfView() / 2, 1e-3);
    const Ray right = camera->ScreenPointToRay({540, 585});
    EXPECT_GT(right.direction.x, 0);  // screen right is world right in a left-handed world
    // The horizontal extent is the vertical one times the aspect ratio, 540 / 1170, about 0.46.
    EXPECT_NEAR(right.direction.x / right.direction.z, std::tan(camera->fieldOfView() / 2 * Math::Deg2Rad) * 540 / 1170, 1e-4);
}

TEST_F(CameraTest, WorldToScreenPointInvertsTheRay) {
    Camera* camera = MakeCamera({0.5f, 1.6f, -2}, {25, -15, 0});
    for (Vector2 screen : {Vector2{270, 585}, Vector2{10, 20}, Vector2{530, 1100}, Vector2{100, 900}}) {
        const Ray ray = camera->ScreenPointToRay(screen);
        for (float distance : {0.5f, 3.0f, 40.0f}) {
            // The returned z is the depth that ScreenToWorldPoint needs to undo the projection, so
            // the three values must be passed on together.
            const Vector3 back = camera->WorldToScreenPoint(ray.GetPoint(distance));
            EXPECT_NEAR(back.x, screen.x, 0.02f);
            EXPECT_NEAR(back.y, screen.y, 0.02f);
            EXPECT_GT(back.z, 0);
            const Vector3 world = camera->ScreenToWorldPoint(back);
            EXPECT_TRUE(Math::Approximately(world, ray.GetPoint(distance), 1e-3f));
        }
    }
    // A point behind the camera still gets a result; the negative z is how a caller tells.
    EXPECT_LT(camera->WorldToScreenPoint(camera->transform().position() - camera->transform().forward()).z, 0);
}

TEST_F(CameraTest, MainIsTheMarkedOneElseTheLowestDepthAmongEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera({}, {}, 2);
    Camera* b = MakeCamera({}, {}, -1);
    Camera* c = MakeCamera({}, {}, 5);
    EXPECT_EQ(Camera::main(), b);
    // With b out, a wins by depth 2 against 5. Marking c then overrides depth, but only while its
    // object is active.
    b->enabled(false);
    EXPECT_EQ(Camera::main(), a);
    c->isMain(true);
    EXPECT_EQ(Camera::main(), c);
    c->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    Runtime::Current().Destroy(&a->gameObject());
    // Destroy is followed by a step before the check, so that the removal has taken effect. With a
    // gone, b disabled and c inactive, no camera is left.
    runtime.Step(1.0 / 60);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, HeadlessFramesDrawNothing) {
    MakeCamera({}, {});
    for (int i = 0; i < 3; ++i) runtime.Step(1.0 / 60);
    EXPECT_FALSE(GL::ready());
    EXPECT_EQ(runtime.Service<RenderSystem>().framesRendered(), 0u);
}

}  // namespace
}  // namespace Engine
