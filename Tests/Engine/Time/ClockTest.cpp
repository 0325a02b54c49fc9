/*
 * Checks how the clock turns real frame times into game time: Advance caps and scales each frame,
 * and TakeFixedSteps then hands out the whole 20 ms steps that have come due.
 */
#include <gtest/gtest.h>

#include "Engine/Time/Clock.h"

using namespace Engine;

namespace {

TEST(Clock, DeltaTimeIsTheRealFrameTimeCappedAndScaled) {
    Clock clock;
    clock.Advance(0.1);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.1f);
    clock.Advance(2.0);  // a long stall counts as a third of a second of game time
    EXPECT_FLOAT_EQ(clock.deltaTime(), Clock::MaximumDeltaTime);
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 2.0f);
    EXPECT_DOUBLE_EQ(clock.realtimeSinceStartup(), 2.1);
    clock.timeScale(0.5f);
    clock.Advance(0.1);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 0.1f);
    // Game time sums the capped and scaled frames, about 0.483 s, while 2.2 s of real time have
    // passed.
    EXPECT_NEAR(clock.time(), 0.1 + 1.0 / 3.0 + 0.05, 1e-6);
    EXPECT_EQ(clock.frameCount(), 3u);
}

TEST(Clock, ATimeScaleOfZeroFreezesGameTimeButNotRealTime) {
    Clock clock;
    clock.timeScale(0);
    clock.Advance(0.5);
    EXPECT_EQ(clock.time(), 0.0);
    // Unfrozen, even the capped frame would owe several steps.
    EXPECT_EQ(clock.TakeFixedSteps(), 0);
    EXPECT_DOUBLE_EQ(clock.unscaledTime(), 0.5);
}

TEST(Clock, FixedStepsOf20MillisecondsFollowGameTime) {
    Clock clock;
    int steps = 0;
    for (int frame = 0; frame < 60; ++frame) {
        clock.Advance(1.0 / 60);
        // A frame of 16.7 ms is shorter than a step, so the remainder must carry over between
        // frames.
        steps += clock.TakeFixedSteps();
    }
    EXPECT_EQ(steps, 50);  // one second of game time
    clock.Advance(0.02);
    EXPECT_EQ(clock.TakeFixedSteps(), 1);
}

}  // namespace
