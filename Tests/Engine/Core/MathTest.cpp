/*
 * Pins down the rotation conventions of the math helpers: axis directions, the order of Euler
 * angles, their range when read back, and the shortest turn between two angles.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Math.h"

using namespace Engine;

TEST(Math, PositiveXPitchesTheForwardAxisDown) {
    const Vector3 f = Math::Euler(90, 0, 0) * Math::Forward;
    EXPECT_TRUE(Math::Approximately(f, {0, -1, 0})) << f.x << " " << f.y << " " << f.z;
}

TEST(Math, PositiveYTurnsTheForwardAxisToTheRight) {
    EXPECT_TRUE(Math::Approximately(Math::Euler(0, 90, 0) * Math::Forward, {1, 0, 0}));
}

TEST(Math, EulerAnglesApplyZThenXThenY) {
    const Quaternion q = Math::Euler(30, 40, 50);
    // The rightmost factor acts first, so this product turns about z, then x, then y.
    const Quaternion expected = Math::AngleAxis(40, Math::Up) * Math::AngleAxis(30, Math::Right) * Math::AngleAxis(50, Math::Forward);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-6f);
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    const struct {
        Vector3 in, out;
    } cases[] = {{{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}}, {{0, 370, 0}, {0, 10, 0}}, {{45, 0, 0}, {45, 0, 0}}};
    for (const auto& c : cases) {
        const Vector3 e = Math::EulerAngles(Math::Euler(c.in));
        EXPECT_TRUE(Math::Approximately(e, c.out, 1e-2f)) << c.in.x << "," << c.in.y << "," << c.in.z << " -> " << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, LookRotationFacesTheDirection) {
    // Normalized because rotating the unit forward axis gives a unit vector.
    const Vector3 dir = glm::normalize(Vector3{1, -1, 2});
    EXPECT_TRUE(Math::Approximately(Math::LookRotation(dir) * Math::Forward, dir));
}

TEST(Math, DeltaAngleTakesTheShortestWay) {
    // The plain difference is -340, and adding a full turn gives 20.
    EXPECT_FLOAT_EQ(Math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Math::DeltaAngle(10, 350), -20);
}
