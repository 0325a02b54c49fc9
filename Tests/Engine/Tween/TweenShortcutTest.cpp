/*
 * Makes tweens through the shortcuts for position, rotation, scale, shakes, punches and plain
 * values, then compares what they leave behind with values worked out by hand. A tween moves only
 * when the fixture's runtime is stepped, so the tests first make and configure it, then step, then
 * read. Most runs use the linear ease, which turns quarter-second frames into simple fractions of
 * the change. Tweens made from a getter and a setter hold references to local variables, so those
 * locals have to live as long as the stepping goes on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TweenFixture.h"

using namespace Engine;
using Engine::Testing::TweenTest;

namespace {

using Shortcuts = TweenTest;

// Unrounded, so compare it with a tolerance, and near 0 through DeltaAngle: 359.999 and 0.001 are
// almost the same heading.
float Yaw(const Transform& t) { return t.localEulerAngles().y; }
// The yaw to the nearest degree, in [0, 360).
float RoundYaw(const Transform& t) { return Math::Repeat360(std::round(Yaw(t))); }

TEST_F(Shortcuts, AJumpArcsToItsHeightAtHalfTimeAndLandsOnTheEnd) {
    transform.position({0, 1, 0});
    // The arc adds 4 * t * (1 - t) of the height to the straight line: 0.75 of it at a quarter of
    // the time, all of it at half, nothing at the end.
    Tween::Jump(transform, {4, 3, 0}, 2.0f, 1, 1.0f).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_TRUE(Math::Approximately(transform.position(), {1, 1.5f + 1.5f, 0}));  // line 1.5 + arc 0.75 * 2
    Frames(1);
    EXPECT_TRUE(Math::Approximately(transform.position(), {2, 2 + 2, 0}));  // line 2 + the full height
    Frames(2);
    EXPECT_TRUE(Math::Approximately(transform.position(), {4, 3, 0}));

    // Two jumps: two arcs, each at full height half way through it; the ease runs over the whole.
    GameObject* parent = GameObject::Create("Parent");
    // The offset parent tells local from world space: the jump ends at local {0, 0, 4}, which is
    // {10, 0, 4} in the world.
    parent->transform().position({10, 0, 0});
    GameObject* child = GameObject::Create("Child", &parent->transform());
    Tween::LocalJump(child->transform(), {0, 0, 4}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    std::vector<float> heights;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        heights.push_back(child->transform().localPosition().y);
    }
    // Two jumps in one second last half a second each, so the four frames sample top, landing,
    // top, landing.
    EXPECT_EQ(heights, (std::vector<float>{1, 0, 1, 0}));
    EXPECT_TRUE(Math::Approximately(child->transform().position(), {10, 0, 4}));

    GameObject* eased = GameObject::Create("Eased");
    // The ease bends the progress p that both the line and the arc are computed from. OutCubic at
    // half time is 1 - 0.5^3 = 0.875, so z is 7 and y is 20 * 0.875 * 0.125 = 2.1875, already
    // close to landing.
    Tween::Jump(eased->transform(), {0, 0, 8}, 5.0f, 1, 1.0f).SetEase(Ease::OutCubic);
    Frames(2);
    const float p = Easing::Evaluate(Ease::OutCubic, 0.5f);
    EXPECT_NEAR(eased->transform().position().z, 8 * p, 1e-4f);
    EXPECT_NEAR(eased->transform().position().y, 20 * p * (1 - p), 1e-4f);
}

TEST_F(Shortcuts, AHeightTweenLeavesTheOtherAxesFree) {
    transform.position({1, 0, 2});
    Tween::MoveY(transform, 4.0f, 1.0f).SetEase(Ease::Linear);
    Frames(2);
    // The current y is handed back unchanged, so only x and z are moved under the running tween. A
    // tween that wrote the whole position would undo this.
    transform.position({7, transform.position().y, -3});
    Frames(2);
    EXPECT_TRUE(Math::Approximately(transform.position(), {7, 4, -3}));

    GameObject* parent = GameObject::Create("Parent");
    parent->transform().position({0, 10, 0});
    GameObject* child = GameObject::Create("Child", &parent->transform());
    // One loop lasts exactly one frame: the first frame ends at local 1.5, the second back at 0,
    // with the parent's 10 added in world space.
    Tween::LocalMoveY(child->transform(), 1.5f, 0.25f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Frames(1);
    EXPECT_FLOAT_EQ(child->transform().position().y, 11.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(child->transform().position().y, 10);
}

TEST_F(Shortcuts, RotationsTurnTheShortestWayUnlessToldToTurnTheFullEulerDistance) {
    transform.localEulerAngles({0, 350, 0});
    // From 350 to 10 is 20 degrees through 0 but 340 the other way, so half time must find the yaw
    // at 0.
    Tween::LocalRotate(transform, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(Math::DeltaAngle(Yaw(transform), 0), 0, 1e-3f);  // through 0, not back through 180
    Frames(2);
    EXPECT_NEAR(Yaw(transform), 10, 1e-3f);

    GameObject* spinner = GameObject::Create("Spinner");
    // 720 degrees is the same orientation as none, so the shortest way would not move at all.
    // FullEuler covers the whole distance, 180 degrees a frame.
    Tween::LocalRotate(spinner->transform(), {0, 720, 0}, 1.0f, RotateMode::FullEuler).SetEase(Ease::Linear);
    std::vector<float> yaws;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        yaws.push_back(RoundYaw(spinner->transform()));
    }
    EXPECT_EQ(yaws, (std::vector<float>{180, 0, 180, 0}));  // two whole turns
    Frames(1);
    // A finished tween is no longer counted for its target.
    EXPECT_FALSE(Tween::Count(&spinner->transform()));

    // World rotation under a turned parent ends at the world orientation asked for.
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().eulerAngles({0, 45, 0});
    GameObject* child = GameObject::Create("Child", &parent->transform());
    Tween::Rotate(child->transform(), {90, 0, 0}, 0.5f);
    Frames(2);
    // Orientations are compared by the angle between them, because at a pitch of 90 many Euler
    // triples describe the same orientation.
    EXPECT_LT(Math::Angle(child->transform().rotation(), Math::Euler(90, 0, 0)), 0.01f);
}

TEST_F(Shortcuts, IncrementalRotationLoopsAddTheSameTurnEachLoop) {
    // Four quarter-second half turns: two full turns in one second, always the same way round.
    Tween::LocalRotate(transform, {0, -180, 0}, 0.25f).SetEase(Ease::Linear).SetLoops(4, LoopType::Incremental);
    std::vector<float> yaws;
    for (int i = 0; i < 8; ++i) {
        // Half a loop per step, so the yaw drops by 90 each time: 270, 180, 90, 0. Loops that
        // started over from 0 would never get below 180.
        Frames(1, 0.125);
        yaws.push_back(RoundYaw(transform));
    }
    EXPECT_EQ(yaws, (std::vector<float>{270, 180, 90, 0, 270, 180, 90, 0}));
    EXPECT_EQ(Tween::Count(&transform), 0);

    // Endless world turns with an overshooting ease keep adding half turns.
    GameObject* potion = GameObject::Create("Potion");
    Tween::Rotate(potion->transform(), {0, -180, 0}, 1.0f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Incremental);
    // Read only at loop ends, where OutBack has come back from its overshoot. One loop gives -180,
    // the same orientation as 180; two give -360, which is no turn.
    Frames(4);
    EXPECT_LT(Math::Angle(potion->transform().rotation(), Math::Euler(0, 180, 0)), 0.01f);
    Frames(4);
    EXPECT_LT(Math::Angle(potion->transform().rotation(), Quaternion(1, 0, 0, 0)), 0.01f);
}

TEST_F(Shortcuts, ScalesPerAxisOrUniformly) {
    Tween::Scale(transform, {2, 3, 4}, 0.5f);
    GameObject* other = GameObject::Create("Other");
    other->transform().localScale({2, 2, 2});
    // A single number is the end for all three axes: half way from 2 to 7.5 is 4.75.
    Tween::Scale(other->transform(), 7.5f, 0.5f).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_EQ(other->transform().localScale(), Vector3(4.75f));
    Frames(1);
    EXPECT_EQ(transform.localScale(), Vector3(2, 3, 4));
    EXPECT_EQ(other->transform().localScale(), Vector3(7.5f));
}

TEST_F(Shortcuts, AShakeSwingsAboutItsAxisFadesAndReturnsToTheStart) {
    const Quaternion start = Math::Euler(0, 0, 10);
    transform.localRotation(start);
    Tween::ShakeRotation(transform, 1.0f, {0, 0, 45}, 10, 90, true);
    std::vector<float> angles;
    // 1/64 is exact in binary, so 64 steps add up to exactly one second and the last sample is the
    // end of the shake.
    for (int i = 0; i < 64; ++i) {
        runtime.Step(1.0 / 64);
        angles.push_back(Math::Angle(transform.localRotation(), start));
        EXPECT_TRUE(Math::Approximately(transform.localRotation() * Math::Forward, Math::Forward));  // about z only
    }
    // The early window is the first 20 samples. The late one is the twelve before the last,
    // leaving out the final sample because that is the return to the start.
    const float early = *std::max_element(angles.begin(), angles.begin() + 20);
    const float late = *std::max_element(angles.end() - 13, angles.end() - 1);
    EXPECT_GT(early, 5);
    EXPECT_LE(early, 45.01f);
    EXPECT_LT(late, early);
    EXPECT_EQ(transform.localRotation(), start);
}

TEST_F(Shortcuts, APunchSpringsOutAndBackAndEndsAtTheStartScale) {
    transform.localScale({2, 2, 2});
    Tween::PunchScale(transform, {0.1f, 0.1f, 0.1f}, 1.0f, 10, 1);
    // The punch is equal on the three axes, so watching x is enough. Both extremes begin at the
    // base scale and move only if the punch really goes to that side.
    float highest = 2, lowest = 2;
    for (int i = 0; i < 40; ++i) {
        runtime.Step(1.0 / 40);
        highest = std::max(highest, transform.localScale().x);
        lowest = std::min(lowest, transform.localScale().x);
    }
    // The full punch is reached on top of the base, 2 + 0.1, so one of the samples has to fall on
    // a crest.
    EXPECT_NEAR(highest, 2.1f, 1e-4f);
    EXPECT_LT(lowest, 1.95f);  // elasticity 1 swings back past the start
    EXPECT_EQ(transform.localScale(), Vector3(2));

    // Restarting loops punch again from the same base, and a generic Vector3 punches the same way.
    Vector3 value{1, 1, 1};
    // Two loops of half a second fill the twenty steps below. Were the second to punch from
    // anywhere but 1, the peak, the floor or the final value would show it.
    Tween::Punch([&] { return value; }, [&](Vector3 v) { value = v; }, {0, 0.5f, 0}, 0.5f, 10, 0).SetLoops(2);
    float peak = 0;
    for (int i = 0; i < 20; ++i) {
        runtime.Step(1.0 / 20);
        peak = std::max(peak, value.y);
        EXPECT_GE(value.y, 1.0f - 1e-6f);  // no elasticity: never below the start
    }
    EXPECT_NEAR(peak, 1.5f, 1e-4f);
    EXPECT_EQ(value, Vector3(1));
}

TEST_F(Shortcuts, AGenericShakeReturnsToItsStart) {
    Vector3 value{3, 0, 0};
    // The strength on z is 0, so z has to stay exactly 0 while x and y shake.
    Tween::Shake([&] { return value; }, [&](Vector3 v) { value = v; }, 0.5f, {1, 2, 0}, 10, 180, false);
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
        runtime.Step(0.05);
        moved = moved || value != Vector3(3, 0, 0);
        EXPECT_EQ(value.z, 0);
    }
    // 0.05 is not exact in binary, so ten steps may add up to slightly less than the half second.
    // This frame makes sure the end is reached.
    Frames(1);
    EXPECT_TRUE(moved);
    EXPECT_EQ(value, Vector3(3, 0, 0));
}

TEST_F(Shortcuts, AnIntegerCountsUpWithAStepAtEveryUpdate) {
    std::vector<int> steps;
    Tween::Value(0, 100, 1.0f, [&](int v) { steps.push_back(v); }).SetEase(Ease::Linear);
    Frames(5);
    // Five frames but four values: nothing is sent for the start value 0, and nothing after the
    // end has been delivered.
    EXPECT_EQ(steps, (std::vector<int>{25, 50, 75, 100}));

    int income = -1;
    Tween::Value(0, 960, 1.0f, [&](int v) { income = v; });  // the default ease
    Frames(2);
    // OutQuad at half time is 1 - 0.5^2 = 0.75, and 0.75 * 960 is 720.
    EXPECT_EQ(income, 720);
    Frames(2);
    EXPECT_EQ(income, 960);

    float level = 0;
    Tween::Value(1.0f, 0.0f, 0.5f, [&](float v) { level = v; }).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_FLOAT_EQ(level, 0.5f);
}

TEST_F(Shortcuts, GenericTweensReachEveryValueType) {
    float f = 0;
    int i = 0;
    Vector2 v2{0, 0};
    Vector3 v3{0, 0, 0};
    Vector4 v4{0, 0, 0, 0};
    Color c = Color::White();
    Quaternion q{1, 0, 0, 0};
    std::vector<Tweener> tweens{
        Tween::To<float>([&] { return f; }, [&](float v) { f = v; }, 2.0f, 1.0f),
        Tween::To<int>([&] { return i; }, [&](int v) { i = v; }, 5, 1.0f),
        Tween::To<Vector2>([&] { return v2; }, [&](Vector2 v) { v2 = v; }, {2, 4}, 1.0f),
        Tween::To<Vector3>([&] { return v3; }, [&](Vector3 v) { v3 = v; }, {2, 4, 6}, 1.0f),
        Tween::To<Vector4>([&] { return v4; }, [&](Vector4 v) { v4 = v; }, {2, 4, 6, 8}, 1.0f),
        Tween::To<Color>([&] { return c; }, [&](Color v) { c = v; }, Color(1, 0, 0, 1), 1.0f),
        Tween::To<Quaternion>([&] { return q; }, [&](Quaternion v) { q = v; }, Math::Euler(0, 90, 0), 1.0f),
    };
    // The eases are set before the first step, so the whole run is linear and half time gives half
    // of each change.
    for (Tweener& t : tweens) t.SetEase(Ease::Linear);
    Frames(2);
    EXPECT_FLOAT_EQ(f, 1);
    EXPECT_EQ(i, 3);  // 2.5 rounds away from zero
    EXPECT_EQ(v2, Vector2(1, 2));
    EXPECT_EQ(v3, Vector3(1, 2, 3));
    EXPECT_EQ(v4, Vector4(1, 2, 3, 4));
    // From white to red, only green and blue have a way to go; red and alpha stay at 1.
    EXPECT_EQ(c, Color(1, 0.5f, 0.5f, 1));
    EXPECT_LT(Math::Angle(q, Math::Euler(0, 45, 0)), 0.01f);
    Frames(2);
    EXPECT_EQ(i, 5);
    EXPECT_LT(Math::Angle(q, Math::Euler(0, 90, 0)), 0.01f);
}

TEST_F(Shortcuts, AnAlphaTweenBlinksBackAndForthAndLeavesTheColourAlone) {
    Color color{0.2f, 0.4f, 0.6f, 1};
    Tween::Alpha([&] { return color; }, [&](Color v) { color = v; }, 0.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo);
    Frames(1);
    EXPECT_FLOAT_EQ(color.a, 0.5f);
    // The tween has to take the current colour at each update and replace only its alpha. A colour
    // remembered from the start would bring red back to 0.2.
    color.r = 0.9f;  // someone else recolours it meanwhile
    Frames(1);
    EXPECT_EQ(color, Color(0.9f, 0.4f, 0.6f, 0));
    Frames(2);
    EXPECT_EQ(color.a, 1);
}

}  // namespace
