/*
 * Casts rays into small scenes and checks which collider is hit, how far away, and under which
 * layer mask. Most rays start at the origin and run along +Z, so an expected distance is simply
 * the z of the first surface met. Each test owns a Runtime, which must exist before objects are
 * created and which holds them. No simulation step is run between a change and the next cast, so a
 * raycast has to see new transforms, enabled flags and removed components by itself.
 */
#include <gtest/gtest.h>

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Scene/Runtime.h"

using namespace Engine;

namespace {

// The direction has length 1 and the origin is zero, so the distance of a hit equals its z.
const Ray AlongZ{{0, 0, 0}, {0, 0, 1}};

// With the default size the front face lies half a unit before the position.
GameObject* Box(const char* name, Vector3 position, int layer = 0, Vector3 size = {1, 1, 1}) {
    GameObject* object = GameObject::Create(name);
    object->layer(layer);
    object->transform().localPosition(position);
    object->AddComponent<BoxCollider>()->size(size);
    return object;
}

// Three targets on the +Z axis: a box on layer 3 at z 5, a box on layer 0 at z 10 and a sphere on
// layer 5 at z 15 (all one unit across).
class RaycastTest : public ::testing::Test {
protected:
    void SetUp() override {
        near = Box("Near", {0, 0, 5}, 3);
        far = Box("Far", {0, 0, 10}, 0);
        ball = GameObject::Create("Ball");
        ball->layer(5);
        ball->transform().localPosition({0, 0, 15});
        ball->AddComponent<SphereCollider>();
    }
    // A member, so it is constructed before SetUp() creates the objects. The pointers below do not
    // own them.
    Runtime runtime;
    GameObject* near = nullptr;
    GameObject* far = nullptr;
    GameObject* ball = nullptr;
};

TEST_F(RaycastTest, FindsTheNearestColliderOnTheLayersOfTheMask) {
    struct Case {
        int mask;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // Distances are the centre minus half a unit: 4.5, 9.5 and 14.5. With layers 5 and 3 both
    // allowed, the nearer box wins, whatever the order in the list.
    const Case cases[] = {
        {LayerMask::Everything, "Near", 4.5f},
        {~LayerMask::GetMask({3}), "Far", 9.5f},
        {LayerMask::GetMask({5}), "Ball", 14.5f},
        {LayerMask::GetMask({5, 3}), "Near", 4.5f},
        {LayerMask::GetMask({1, 2, 4}), nullptr, 0},
        {LayerMask::Nothing, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        RaycastHit hit;
        const bool found = Physics::Raycast(AlongZ, hit, Physics::Infinity, c.mask);
        ASSERT_EQ(found, c.expected != nullptr);
        // A miss leaves no hit to inspect, so the checks below are skipped.
        if (!found) continue;
        EXPECT_EQ(hit.gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_TRUE(Math::Approximately(hit.point, {0, 0, c.distance}, 1e-3f));
        // The surface faces back towards the start of the ray.
        EXPECT_TRUE(Math::Approximately(hit.normal, {0, 0, -1}, 1e-3f));
        EXPECT_EQ(hit.transform(), &hit.gameObject()->transform());
    }
}

TEST_F(RaycastTest, StopsAtTheMaximumDistance) {
    // The near face is at 4.5, between these two limits.
    EXPECT_FALSE(Physics::Raycast(AlongZ, 4.4f));
    EXPECT_TRUE(Physics::Raycast(AlongZ, 4.6f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit, 12, ~LayerMask::GetMask({3})));
    EXPECT_EQ(hit.gameObject(), far);
    // Without layer 3 the first face is at 9.5, beyond the limit of 9.
    EXPECT_FALSE(Physics::Raycast(AlongZ, hit, 9, ~LayerMask::GetMask({3})));
}

TEST_F(RaycastTest, IgnoresInactiveObjectsAndDisabledColliders) {
    RaycastHit hit;
    near->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit));
    EXPECT_EQ(hit.gameObject(), far);

    // Near is still inactive, so with Far's collider off the sphere is next.
    far->GetComponent<BoxCollider>()->enabled(false);
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit));
    EXPECT_EQ(hit.gameObject(), ball);

    near->SetActive(true);
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit));
    EXPECT_EQ(hit.gameObject(), near);

    // Far's collider is still disabled, so the ray reaches the ball again. The near pointer must
    // not be used after this.
    runtime.DestroyImmediate(near);
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit));
    EXPECT_EQ(hit.gameObject(), ball);
}

TEST_F(RaycastTest, SeesTransformsMovedOrScaledSinceTheLastCast) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit));
    near->transform().localPosition({3, 0, 5});  // out of the ray's way
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit));
    EXPECT_EQ(hit.gameObject(), far);

    // The box is centred at 10 and reaches 2 units to either side, so its front moves from 9.5 to
    // 8.
    far->transform().localScale({1, 1, 4});  // now four units deep: front face at z 8
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit));
    EXPECT_NEAR(hit.distance, 8, 1e-3f);

    // A parent moving carries its child's collider along.
    GameObject* holder = GameObject::Create("Holder");
    GameObject* child = Box("Child", {0, 0, 0}, 0);
    // With false the child keeps its local position of zero instead of its place in the world, so
    // it sits on the holder.
    child->transform().SetParent(&holder->transform(), false);
    holder->transform().localPosition({0, 0, 2});
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit));
    EXPECT_EQ(hit.gameObject(), child);
    // The child follows its parent to z 2, which puts its front face at 1.5.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

TEST_F(RaycastTest, ARayStartingInsideAColliderHitsOnlyTheOnesBeyond) {
    RaycastHit hit;
    // Starts at the centre of Near, which is therefore skipped rather than reported at distance 0.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.gameObject(), far);
}

TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirst) {
    // The limit of 12 leaves out the ball, whose surface is at 14.5.
    const auto hits = Physics::RaycastAll(AlongZ, 12);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject(), near);
    EXPECT_EQ(hits[1].gameObject(), far);
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll(AlongZ, Physics::Infinity, LayerMask::GetMask({5})).size(), 1u);
}

TEST(RaycastShapes, EachShapeIsHitWhereItsSurfaceIs) {
    Runtime runtime;
    struct Case {
        const char* name;
        std::function<void(GameObject&)> build;
        Ray ray;
        float distance;
    };
    // The object stands at z 4 in every case. The offset box has its centre at 6 and its face at
    // 5.5. The box turned by 45 degrees points an edge at the ray, half a diagonal before its
    // centre: 4 - 0.707 = 3.293.
    const Case cases[] = {
        {"offset box", [](GameObject& o) { o.AddComponent<BoxCollider>()->center({0, 0, 2}); }, AlongZ, 5.5f},
        {"scaled sphere",
         [](GameObject& o) {
             o.transform().localScale({1, 3, 1});
             o.AddComponent<SphereCollider>()->radius(1);
         },
         AlongZ, 1.0f},  // radius 1 x largest scale 3, centre at z 4
        {"upright capsule from the side",
         [](GameObject& o) {
             // Height 4 includes the round caps, so the straight side reaches 2 - 0.5 = 1.5 above
             // the centre. The ray at y 1.4 still meets it, at 4 - 0.5 = 3.5.
             auto* c = o.AddComponent<CapsuleCollider>();
             c->radius(0.5f);
             c->height(4);
         },
         Ray{{0, 1.4f, 0}, {0, 0, 1}}, 3.5f},
        {"capsule along Z, end on",
         [](GameObject& o) {
             // Seen end on, half the height counts: 4 - 2 = 2.
             auto* c = o.AddComponent<CapsuleCollider>();
             c->direction(CapsuleCollider::Direction::Z);
             c->height(4);
         },
         AlongZ, 2.0f},
        {"rotated box", [](GameObject& o) { o.transform().localEulerAngles({0, 45, 0}); o.AddComponent<BoxCollider>(); },
         AlongZ, 4 - std::sqrt(0.5f)},
        {"convex hull",
         [](GameObject& o) {
             // A pyramid with its square base towards the ray at z 4 - 1 = 3 and its tip behind.
             o.AddComponent<MeshCollider>()->points({{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {0, 0, 1}});
         },
         AlongZ, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* object = GameObject::Create(c.name);
        object->transform().localPosition({0, 0, 4});
        // Built after the object is placed, so a case may still change its rotation or scale.
        c.build(*object);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.ray, hit));
        EXPECT_EQ(hit.gameObject(), object);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        // Each shape is removed before the next one, as they share the same place. The cast after
        // the loop confirms that nothing stays behind.
        runtime.DestroyImmediate(object);
    }
    EXPECT_FALSE(Physics::Raycast(AlongZ));
}

TEST(RaycastShapes, AHullWithoutPointsIsNeverHit) {
    Runtime runtime;
    GameObject* object = GameObject::Create("Empty");
    object->transform().localPosition({0, 0, 4});
    // No points are given, so there is no hull to hit, and the cast must simply miss.
    object->AddComponent<MeshCollider>();
    EXPECT_FALSE(Physics::Raycast(AlongZ));
}

TEST(RaycastBodies, HitsNameTheColliderOfABodyThatWasHit) {
    Runtime runtime;
    GameObject* object = GameObject::Create("Body");
    object->layer(2);
    object->transform().localPosition({0, 0, 5});
    auto* front = object->AddComponent<BoxCollider>();
    auto* back = object->AddComponent<SphereCollider>();
    // Both colliders sit on one object; the sphere's centre is at 5 + 3 = 8, behind the box.
    back->center({0, 0, 3});
    auto* body = object->AddComponent<Rigidbody>();
    body->useGravity(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit, Physics::Infinity, LayerMask::GetMask({2})));
    // The hit names the single collider that was struck, while rigidbody() gives the body they
    // share.
    EXPECT_EQ(hit.collider, front);
    EXPECT_EQ(hit.rigidbody(), body);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    // Disabling one collider leaves the other in the body, with its surface at 8 - 0.5 = 7.5.
    front->enabled(false);
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit));
    EXPECT_EQ(hit.collider, back);
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // The object is on layer 2, so a mask for layer 0 passes it by.
    EXPECT_FALSE(Physics::Raycast(AlongZ, hit, Physics::Infinity, LayerMask::GetMask({0})));

    // Without its body the collider stays where it is, as a static one.
    runtime.DestroyImmediate(body);
    ASSERT_TRUE(Physics::Raycast(AlongZ, hit));
    EXPECT_EQ(hit.collider, back);
    // The collider is still found, but there is no body left to report.
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

}  // namespace
