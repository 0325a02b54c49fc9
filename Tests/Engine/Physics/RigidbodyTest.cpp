/*
 * Drives rigidbodies through a real runtime and compares their velocities and transforms with
 * arithmetic done by hand. A test creates objects, applies a torque, force, velocity or new
 * position, advances the runtime by whole fixed steps and then reads the result. Effects are read
 * after a step, so the order is apply, step, check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Scene/Runtime.h"

using namespace Engine;

namespace {

constexpr float Step = Clock::FixedDeltaTime;

// A free-floating body that may only turn about Z, like a stirred liquid surface.
class RigidbodyTest : public ::testing::Test {
protected:
    // The cap of 100 is set high so that it does not clip a test that is about something else; the
    // cap test lowers it again.
    Rigidbody* Spinner(float mass, float angularDrag = 0) {
        GameObject* object = GameObject::Create("Spinner");
        object->AddComponent<SphereCollider>();
        auto* body = object->AddComponent<Rigidbody>();
        body->mass(mass);
        body->useGravity(false);
        body->angularDrag(angularDrag);
        body->maxAngularVelocity(100);
        body->constraints(RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY);
        return body;
    }
    Runtime runtime;
};

TEST_F(RigidbodyTest, AnAccelerationTorqueActsForOneStepWhateverTheMass) {
    for (float mass : {0.1f, 1.0f, 50.0f}) {
        SCOPED_TRACE(mass);
        Rigidbody* body = Spinner(mass);
        body->AddTorque({0, 0, 90}, ForceMode::Acceleration);
        runtime.Step(Step);
        EXPECT_NEAR(body->angularVelocity().z, 90 * Step, 1e-4f);
        runtime.Step(Step);  // nothing more is added
        EXPECT_NEAR(body->angularVelocity().z, 90 * Step, 1e-4f);
        // The pose written back has turned by the spin times the step length.
        const float degrees = Math::EulerAngles(body->transform().rotation()).z;
        // 90 * 0.02 gives 1.8 rad/s, and two steps at that spin turn 0.072 rad, about 4.13
        // degrees. The factor 2 holds only if the first step already turns the pose by the new
        // spin.
        EXPECT_NEAR(degrees, 2 * 90 * Step * Step * Math::Rad2Deg, 1e-2f);
        // Each Spinner starts at the same spot, so the old sphere has to go before the next is
        // made, or the two would overlap.
        runtime.DestroyImmediate(&body->gameObject());
    }
}

TEST_F(RigidbodyTest, TheSpinStaysWithinTheCap) {
    Rigidbody* body = Spinner(1);
    body->maxAngularVelocity(30);
    for (int i = 0; i < 20; ++i) {
        // Adds 3.6 rad/s per step, so without the cap the ninth step would reach 32.4.
        body->AddTorque({0, 0, -180}, ForceMode::Acceleration);
        runtime.Step(Step);
        EXPECT_LE(glm::length(body->angularVelocity()), 30 + 1e-3f);
    }
    EXPECT_NEAR(body->angularVelocity().z, -30, 1e-3f);
}

TEST_F(RigidbodyTest, AngularDragSlowsTheSpinByAFactorEachStep) {
    Rigidbody* body = Spinner(1, 2.5f);
    body->angularVelocity({0, 0, 10});
    for (int i = 0; i < 10; ++i) runtime.Step(Step);
    // The divisor is 1 + 2.5 * 0.02 = 1.05, so ten steps leave 10 / 1.05^10, about 6.14.
    EXPECT_NEAR(body->angularVelocity().z, 10 * std::pow(1 / (1 + 2.5f * Step), 10.0f), 1e-4f);
    EXPECT_LT(body->angularVelocity().z, 10.0f);
}

TEST_F(RigidbodyTest, FrozenAxesKeepStillWhileOthersMove) {
    Rigidbody* body = Spinner(1);
    body->AddTorque({5, 5, 5}, ForceMode::VelocityChange);
    body->AddForce({1, 1, 1}, ForceMode::VelocityChange);
    runtime.Step(Step);
    EXPECT_TRUE(Math::Approximately(body->angularVelocity(), {0, 0, 5}));
    EXPECT_TRUE(Math::Approximately(body->transform().position(), {0, 0, 0}));
}

TEST_F(RigidbodyTest, GravityAndForcesMoveTheTransform) {
    GameObject* object = GameObject::Create("Falling");
    object->transform().localPosition({0, 10, 0});
    auto* body = object->AddComponent<Rigidbody>();
    for (int i = 0; i < 50; ++i) runtime.Step(Step);  // one second
    EXPECT_NEAR(body->velocity().y, -9.81f, 1e-3f);
    // One second of free fall covers about 4.9; the looser 4.5 leaves room for the error of
    // stepwise integration.
    EXPECT_LT(object->transform().position().y, 10 - 4.5f);

    // A force is divided by the mass; an impulse acts at once.
    body->useGravity(false);
    body->velocity({0, 0, 0});
    body->mass(2);
    body->AddForce({4, 0, 0});
    body->AddForce({0, 0, 6}, ForceMode::Impulse);
    runtime.Step(Step);
    // Along x the force gives 4 / 2 * 0.02 = 0.04, along z the impulse gives 6 / 2 = 3 with no
    // step length in it.
    EXPECT_TRUE(Math::Approximately(body->velocity(), {4 * Step / 2, 0, 3}));
}

TEST_F(RigidbodyTest, MovingTheTransformInCodePlacesTheBody) {
    GameObject* object = GameObject::Create("Placed");
    auto* body = object->AddComponent<Rigidbody>();
    body->useGravity(false);
    body->velocity({1, 0, 0});
    runtime.Step(Step);
    object->transform().position({0, 3, 0});
    runtime.Step(Step);
    // The second step moves on from the assigned place with the velocity kept: x is one step's
    // travel, not two, and y stays 3.
    EXPECT_TRUE(Math::Approximately(object->transform().position(), {Step, 3, 0}));
}

TEST_F(RigidbodyTest, ABodyFallsOntoAStaticCollider) {
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<BoxCollider>()->size({10, 1, 10});
    GameObject* ball = GameObject::Create("Ball");
    ball->transform().localPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    for (int i = 0; i < 150; ++i) runtime.Step(Step);
    // Half the floor's thickness, 0.5, plus the ball's radius, 0.5.
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
}

// More resting contacts than the physics world's preallocated pools hold: the rest come from the
// heap and every body still lands.
TEST_F(RigidbodyTest, MoreContactsThanThePoolsHoldAllResolve) {
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<BoxCollider>()->size({40, 1, 40});
    std::vector<GameObject*> balls;
    for (int x = 0; x < 18; ++x)
        for (int z = 0; z < 18; ++z) {
            GameObject* ball = GameObject::Create("Ball");
            // 18 x 18 makes 324 balls from -17 to 17, inside the 40 wide floor and 2 apart, so
            // they touch the floor but not each other.
            ball->transform().localPosition({x * 2.0f - 17, 1.5f, z * 2.0f - 17});
            ball->AddComponent<SphereCollider>();
            ball->AddComponent<Rigidbody>();
            balls.push_back(ball);
        }
    for (int i = 0; i < 60; ++i) runtime.Step(Step);
    for (GameObject* ball : balls) ASSERT_NEAR(ball->transform().position().y, 1.0f, 0.05f) << ball->transform().position().x;
}

}  // namespace
