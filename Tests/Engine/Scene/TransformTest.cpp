/*
 * Checks the arithmetic between local and world values, the rules for changing parents, and the
 * range of layers. Each test builds a small hierarchy in a fresh Runtime and compares poses with a
 * tolerance, because rotations go through floating point.
 */
#include <gtest/gtest.h>

#include "Engine/Scene/Runtime.h"

using namespace Engine;

namespace {

TEST(Transform, WorldValuesComposeThroughTheParents) {
    Runtime runtime;
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    parent->transform().localPosition({1, 2, 3});
    parent->transform().localEulerAngles({0, 90, 0});
    parent->transform().localScale({2, 2, 2});
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by the 90 degree yaw to (2, 0, 0)
    // and moved by (1, 2, 3), which gives (3, 2, 3).
    child->transform().localPosition({0, 0, 1});
    EXPECT_TRUE(Math::Approximately(child->transform().position(), {3, 2, 3}));
    EXPECT_TRUE(Math::Approximately(child->transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(Math::Approximately(child->transform().lossyScale(), {2, 2, 2}));

    child->transform().position({0, 0, 0});
    EXPECT_TRUE(Math::Approximately(child->transform().position(), {0, 0, 0}));
    // The same steps undone: (3, 2, 3) minus (1, 2, 3) is (2, 0, 0), turned back to (0, 0, 2) and
    // halved to (0, 0, 1).
    EXPECT_TRUE(Math::Approximately(parent->transform().InverseTransformPoint({3, 2, 3}), {0, 0, 1}));
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
    Runtime runtime;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform().localPosition({5, 0, 0});
    b->transform().localPosition({1, 1, 1});
    // By default the world position is kept, so the local x becomes 1 - 5 = -4.
    b->transform().SetParent(&a->transform());
    EXPECT_TRUE(Math::Approximately(b->transform().position(), {1, 1, 1}));
    EXPECT_TRUE(Math::Approximately(b->transform().localPosition(), {-4, 1, 1}));
    // Passing false keeps the local values instead, so (-4, 1, 1) is now the world position; with
    // no parent, B counts as a root again.
    b->transform().SetParent(nullptr, false);
    EXPECT_TRUE(Math::Approximately(b->transform().position(), {-4, 1, 1}));
    EXPECT_EQ(runtime.activeScene().rootCount(), 2u);
}

TEST(Transform, ChildrenFollowWhenTheParentMovesAfterTheirWorldPoseWasRead) {
    Runtime runtime;
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    child->transform().localPosition({0, 1, 0});
    // This read has to come before the parent moves: a world pose remembered from here must not be
    // returned afterwards.
    EXPECT_TRUE(Math::Approximately(child->transform().position(), {0, 1, 0}));
    parent->transform().position({0, 0, 10});
    EXPECT_TRUE(Math::Approximately(child->transform().position(), {0, 1, 10}));
}

TEST(Transform, LocalEulerAnglesReadBackInZeroTo360) {
    Runtime runtime;
    GameObject* object = GameObject::Create("A");
    object->transform().localEulerAngles({-30, 0, 0});
    // -30 is reported as its equivalent in the range, 360 - 30 = 330.
    EXPECT_NEAR(object->transform().localEulerAngles().x, 330.0f, 1e-3f);
}

TEST(Transform, RefusesToMakeACycle) {
    Runtime runtime;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", &a->transform());
    // B is already a child of A, so the call is refused and both parent links stay as they were.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

TEST(GameObject, LayersOutsideZeroTo31AreRefused) {
    Runtime runtime;
    GameObject* a = GameObject::Create("A");
    a->layer(31);
    a->layer(32);
    // A refused value leaves the layer alone. This call tells refusal from clamping, which would
    // have turned -1 into 0, whereas 32 clamped would also read 31.
    a->layer(-1);
    EXPECT_EQ(a->layer(), 31);
}

}  // namespace
