/*
 * Tests when routines started on a behaviour resume and what drops them. Two small coroutines, one
 * waiting for a time and one for frames, count their progress in locals of the test, and the
 * fixture steps the runtime in frames of 0.1 s so that waits end on known frames.
 */
#include <gtest/gtest.h>

#include "Engine/Scene/Runtime.h"
#include "Probe.h"

using namespace Engine;
using Engine::Testing::Probe;

namespace {

// The callback is taken by value so that it lives in the coroutine's frame. A reference to the
// caller's temporary would dangle by the time the wait ends.
Routine CallAfter(float seconds, bool realTime, std::function<void()> call) {
    if (realTime) co_await WaitForSecondsRealtime{seconds};
    else co_await WaitForSeconds{seconds};
    call();
}

// The counter is held by reference across suspensions, so it must outlive the routine.
Routine CountFrames(int& counter, int frames) {
    for (int i = 0; i < frames; ++i) {
        ++counter;
        co_await NextFrame{};
    }
}

class Routines : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(0.1);
    }
    // Declared before the object and its probe because members are initialised in this order and
    // both are created against the runtime.
    Runtime runtime;
    GameObject* object = GameObject::Create("Owner");
    Probe* owner = object->AddComponent<Probe>();
};

TEST_F(Routines, NeverRunInsideTheCallThatStartsThemEvenWithoutADelay) {
    int calls = 0;
    owner->StartRoutine(CallAfter(0, false, [&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(Routines, AScaledWaitCountsFromTheStartAndStopsWhileTimeIsFrozen) {
    int calls = 0;
    owner->StartRoutine(CallAfter(0.3f, false, [&] { ++calls; }));
    Frames(2);  // 0.2 s
    EXPECT_EQ(calls, 0);
    Time::timeScale(0);
    Frames(10);
    EXPECT_EQ(calls, 0);
    // The ten frozen frames added nothing: 0.2 s before the freeze and 0.1 s after it make up the
    // 0.3 s.
    Time::timeScale(1);
    Frames(1);  // 0.3 s of game time
    EXPECT_EQ(calls, 1);
}

TEST_F(Routines, ARealTimeWaitRunsWhileGameTimeIsFrozen) {
    int calls = 0;
    Time::timeScale(0);
    owner->StartRoutine(CallAfter(0.3f, true, [&] { ++calls; }));
    Frames(2);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(Routines, AFrameWaitResumesOncePerFrame) {
    int counter = 0;
    owner->StartRoutine(CountFrames(counter, 5));
    EXPECT_EQ(counter, 0);
    // The first stretch counts as run when the routine started: the frame wait ends in frame 1.
    Frames(1);
    EXPECT_EQ(counter, 2);
    Frames(2);
    EXPECT_EQ(counter, 4);
    Frames(5);
    // The fifth increment comes in frame 4; frame 5 resumes the routine once more, the loop ends
    // and the runtime lets go of it.
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(runtime.routineCount(), 0u);
}

TEST_F(Routines, StopOneStopAllAndDeactivationDropThem) {
    int a = 0, b = 0, c = 0;
    const RoutineId first = owner->StartRoutine(CallAfter(0.1f, false, [&] { ++a; }));
    owner->StartRoutine(CallAfter(0.1f, false, [&] { ++b; }));
    owner->StopRoutine(first);
    Frames(2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    owner->StartRoutine(CallAfter(0.1f, false, [&] { ++c; }));
    // Switching off drops the routine for good; switching back on does not revive it.
    object->SetActive(false);
    object->SetActive(true);
    Frames(3);
    EXPECT_EQ(c, 0);

    owner->StartRoutine(CallAfter(0.1f, false, [&] { ++c; }));
    owner->StopAllRoutines();
    Frames(3);
    EXPECT_EQ(c, 0);
}

TEST_F(Routines, AnInactiveOwnerCannotStartOneAndADestroyedOwnerDropsIt) {
    int calls = 0;
    object->SetActive(false);
    // An id of 0 reports that no routine was started.
    EXPECT_EQ(owner->StartRoutine(CallAfter(0, false, [&] { ++calls; })), 0u);
    object->SetActive(true);
    owner->StartRoutine(CallAfter(0.2f, false, [&] { ++calls; }));
    // Destruction lands at the end of the first frame, at 0.1 s, before the 0.2 s wait is over.
    Destroy(object);
    Frames(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(Routines, ARoutineMayStartAnotherWhileRunning) {
    int inner = 0;
    // The inner routine has no delay either, yet it waits for the next frame instead of running in
    // the one that started it.
    owner->StartRoutine(CallAfter(0, false, [&] { owner->StartRoutine(CallAfter(0, false, [&] { ++inner; })); }));
    Frames(1);
    EXPECT_EQ(inner, 0);
    Frames(1);
    EXPECT_EQ(inner, 1);
}

}  // namespace
