/*
 * Pins down when a tween acts: its place within a frame, delays, loop ends, frozen time, killing,
 * destroyed targets and handles that outlive their tween. The tests step the runtime in quarter
 * seconds and read positions between steps, while callbacks count completions in locals captured
 * by reference. A Tweener is only a handle: the tween runs in the runtime whether or not the
 * handle is kept, and the handle is used to ask about it or end it later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "TweenFixture.h"

using namespace Engine;
using Engine::Testing::TweenTest;

namespace {

using Timing = TweenTest;

// Notes where its object stands during its per-frame steps.
class Watcher : public Behaviour {
public:
    // One entry per frame in each list, so equal indices show the same frame before and after the
    // tweens ran.
    std::vector<float> inUpdate, inLateUpdate;

protected:
    void OnUpdate() override {
        Behaviour::OnUpdate();
        inUpdate.push_back(transform().localPosition().x);
    }
    void OnLateUpdate() override {
        Behaviour::OnLateUpdate();
        inLateUpdate.push_back(transform().localPosition().x);
    }
};

TEST_F(Timing, TweensMoveAfterTheBehavioursPerFrameStepsAndBeforeTheirLateSteps) {
    Watcher* watcher = object->AddComponent<Watcher>();
    // This frame comes before the tween exists and gives both lists their leading 0.
    Frames(1);  // the watcher's first frame
    Tween::LocalMove(transform, {4, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(2);
    // The tween moves 1 a frame. The third update still sees the 1 left by the second frame, while
    // the late step of that same third frame already sees 2.
    EXPECT_EQ(watcher->inUpdate, (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(watcher->inLateUpdate, (std::vector<float>{0, 1, 2}));
}

TEST_F(Timing, TakesStartValuesWhenTheDelayIsOverAndCarriesTheRestOfTheFrame) {
    Tween::Move(transform, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(1);
    // The start is read when the delay ends, so the run goes from 2 to 10 and is at 6 half way. A
    // start taken at the call would give 5.
    transform.position({2, 0, 0});  // moved by someone else while the tween waits
    Frames(1);
    EXPECT_FLOAT_EQ(transform.position().x, 2);  // the delay just ended: started, not moved yet
    Frames(2);
    EXPECT_FLOAT_EQ(transform.position().x, 6);  // half way from 2, not from 0

    // A delay ending inside a frame hands the rest of that frame to the tween.
    GameObject* other = GameObject::Create("Other");
    // The delay uses up half of the frame; the remaining 0.125 seconds move it 0.125 * 8 = 1.
    Tween::LocalMove(other->transform(), {8, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.125f);
    Frames(1);
    EXPECT_FLOAT_EQ(other->transform().localPosition().x, 1);
}

TEST_F(Timing, ZeroDurationEndsAtTheFirstUpdateNeverInsideTheCall) {
    int completions = 0;
    // OnComplete is chained after Move has returned. A tween that ended inside the call would be
    // over before its callback was attached, so even a zero duration waits for an update.
    Tweener tween = Tween::Move(transform, {3, 0, 0}, 0.0f).OnComplete([&] { ++completions; });
    EXPECT_EQ(transform.position().x, 0);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(tween.IsActive());
    Frames(1);
    EXPECT_EQ(transform.position().x, 3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    // More frames must not complete it a second time.
    Frames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(Timing, TheDefaultEaseIsOutQuadAndEasesAreChosenByName) {
    Tween::LocalMove(transform, {10, 0, 0}, 1.0f);
    GameObject* other = GameObject::Create("Other");
    Tween::LocalMove(other->transform(), {10, 0, 0}, 1.0f).SetEase("OutBack");
    Frames(2);
    // OutQuad at half time is 0.75, so 7.5 of 10; a linear default would give 5.
    EXPECT_FLOAT_EQ(transform.localPosition().x, 7.5f);
    EXPECT_NEAR(other->transform().localPosition().x, 10 * Easing::Evaluate(Ease::OutBack, 0.5f), 1e-5f);
    EXPECT_GT(other->transform().localPosition().x, 10);  // OutBack is past the end at half time

    // Captured from here on, so that the count covers the unknown ease name alone: one error that
    // quotes the name.
    LogCapture log;
    Tween::Scale(transform, 2.0f, 1.0f).SetEase("Bouncy");
    EXPECT_TRUE(log.Contains("Bouncy"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// One kind of loop with the positions expected three quarters through and at the end of each of
// its three loops.
struct LoopCase {
    LoopType type;
    std::vector<float> expected;  // x at 0.75, 1, 1.75, 2, 2.75 and 3 seconds
};

TEST_F(Timing, LoopsRestartRunBackOrAddTheChangeAgain) {
    // A loop's end already belongs to the next loop, so Restart shows 0 there until the last end,
    // where no loop follows and it stays at 10. Yoyo at 1.75 seconds is three quarters of the way
    // back, 10 - 7.5 = 2.5. Incremental begins its second loop at 10, hence 17.5.
    const LoopCase cases[] = {
        {LoopType::Restart, {7.5f, 0, 7.5f, 0, 7.5f, 10}},  // a restart jumps back at each loop's end
        {LoopType::Yoyo, {7.5f, 10, 2.5f, 0, 7.5f, 10}},
        {LoopType::Incremental, {7.5f, 10, 17.5f, 20, 27.5f, 30}},
    };
    for (const LoopCase& c : cases) {
        // A new object for each case, so that the run starts at 0 whatever the case before left
        // behind.
        GameObject* o = GameObject::Create("Looping");
        int completions = 0;
        Tween::LocalMove(o->transform(), {10, 0, 0}, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(3, c.type)
            .OnComplete([&] { ++completions; });
        std::vector<float> seen;
        for (int frame = 1; frame <= 12; ++frame) {
            Frames(1);
            // Four frames make a loop: remainder 3 is its three-quarter point and remainder 0 its
            // end, so frames 3, 4, 7, 8, 11 and 12 are noted.
            if (frame % 4 == 3 || frame % 4 == 0) seen.push_back(o->transform().localPosition().x);
            if (frame < 12) EXPECT_EQ(completions, 0) << "completion before the last loop ended";
        }
        EXPECT_EQ(seen, c.expected) << "loop type " << static_cast<int>(c.type);
        EXPECT_EQ(completions, 1);
        Frames(4);
        EXPECT_EQ(completions, 1);
        // Once finished, the object stays at the last end, even for the loop types that go back in
        // between.
        EXPECT_EQ(o->transform().localPosition().x, c.expected.back());
    }
}

TEST_F(Timing, YoyoRunsTheEaseBackwardsAndEndlessLoopsNeverComplete) {
    bool completed = false;
    Tweener tween =
        Tween::LocalMove(transform, {10, 0, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
    Frames(5);  // a quarter into the way back: the mirror of 0.75 on the way out
    // On the way back the ease is read at 1 - 0.25 = 0.75, giving 9.375. Easing anew from 10
    // towards 0 would give 5.625 instead.
    EXPECT_FLOAT_EQ(transform.localPosition().x, 10 * Easing::Evaluate(Ease::OutQuad, 0.75f));
    Frames(400);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(completed);
    // 405 frames of a quarter second are 101.25 seconds, so 101 one-second loops are over and the
    // next one is running.
    EXPECT_EQ(tween.CompletedLoops(), 101);
}

TEST_F(Timing, TimeScaleZeroFreezesTweensAndTheirDelaysButNotRealTimeOnes) {
    Tween::LocalMove(transform, {4, 0, 0}, 1.0f).SetEase(Ease::Linear);
    GameObject* waiting = GameObject::Create("Waiting");
    // With no duration, this one shows the delay alone: it jumps to 4 as soon as the delay is
    // over.
    Tween::LocalMove(waiting->transform(), {4, 0, 0}, 0.0f).SetDelay(0.25f);
    GameObject* menu = GameObject::Create("Menu");
    Tween::LocalMove(menu->transform(), {4, 0, 0}, 1.0f).SetEase(Ease::Linear).SetUnscaledTime();

    runtime.clock().timeScale(0);
    // Two real seconds, longer than any of the three tweens needs, so whatever still stands at 0
    // was held by the time scale.
    Frames(8);
    EXPECT_EQ(transform.localPosition().x, 0);
    EXPECT_EQ(waiting->transform().localPosition().x, 0);
    EXPECT_EQ(menu->transform().localPosition().x, 4);

    runtime.clock().timeScale(1);
    // One frame at normal speed continues from where time stopped: a quarter of 4 is 1, and the
    // 0.25 second delay is just used up.
    Frames(1);
    EXPECT_EQ(transform.localPosition().x, 1);
    EXPECT_EQ(waiting->transform().localPosition().x, 4);
}

TEST_F(Timing, KillingATargetStopsItsTweensWithoutCompletingThemUnlessAsked) {
    int completions = 0;
    Tween::LocalMove(transform, {4, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    // A second tween of another kind on the same target: Kill goes by the target, so it ends both
    // and returns how many it ended.
    Tween::Scale(transform, 2.0f, 1.0f).OnComplete([&] { ++completions; });
    GameObject* bystander = GameObject::Create("Bystander");
    Tween::LocalMove(bystander->transform(), {4, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_EQ(Tween::Count(&transform), 2);
    EXPECT_EQ(Tween::Kill(&transform), 2);
    EXPECT_EQ(Tween::Count(&transform), 0);
    Frames(8);
    // Killing leaves the object where it was, one frame along: a quarter of 4.
    EXPECT_EQ(transform.localPosition().x, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(bystander->transform().localPosition().x, 4);

    Tween::LocalMove(transform, {6, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    EXPECT_EQ(Tween::Kill(&transform, true), 1);  // before its first update: it still starts and ends
    EXPECT_EQ(transform.localPosition().x, 6);
    EXPECT_EQ(completions, 1);
}

TEST_F(Timing, AKilledScaleTweenReplacedByANewOneNeverCompletes) {
    bool oldCompleted = false, newCompleted = false;
    Tween::Scale(transform, 0.0f, 1.0f).OnComplete([&] { oldCompleted = true; });
    Frames(2);
    EXPECT_LT(transform.localScale().x, 1);
    Tween::Kill(&transform);
    Tween::Scale(transform, 1.0f, 0.5f).OnComplete([&] { newCompleted = true; });
    // Two seconds, enough for the old tween to have ended too, so had it survived the kill its
    // flag would be set.
    Frames(8);
    EXPECT_EQ(transform.localScale(), Vector3(1));
    EXPECT_TRUE(newCompleted);
    EXPECT_FALSE(oldCompleted);
}

TEST_F(Timing, ATweenOfADestroyedTargetEndsSilently) {
    bool completed = false, updatedAfter = false;
    bool destroyed = false;
    // The callback copies the flag, so a single update after the destruction is enough to turn
    // updatedAfter true.
    Tweener tween = Tween::Scale(transform, 3.0f, 1.0f).OnComplete([&] { completed = true; }).OnUpdate([&] {
        updatedAfter = destroyed;
    });
    Frames(1);
    Destroy(object);
    Frames(1);  // destroyed at the end of this frame
    // Raised only after the frame that destroys the object, because the tween may still update
    // during that frame. From here only the handle and the flags are read, as the target is gone.
    destroyed = true;
    Frames(8);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_FALSE(updatedAfter);

    // A value tween dies with the object given as its target.
    GameObject* owner = GameObject::Create("Owner");
    int last = -1;
    // The setter only writes a local, so the tween has no target of its own; passing the owner is
    // what ties its life to an object.
    Tweener count = Tween::Value(0, 10, 1.0f, [&](int v) { last = v; }, owner);
    Frames(1);
    runtime.DestroyImmediate(owner);
    const int seen = last;
    Frames(8);
    EXPECT_EQ(last, seen);
    EXPECT_FALSE(count.IsActive());
}

TEST_F(Timing, CallbacksMayMakeAndKillTweensDuringTheUpdate) {
    std::vector<std::string> journal;
    GameObject* other = GameObject::Create("Other");
    Tweener second;
    // First: at its end, kills itself and its target's tweens, then makes many tweens (the pool
    // grows under the running callback) and still uses its captured state.
    Tweener first;
    // Captured by copy, so the text is stored in the callback itself. Pushing it last shows that
    // the callback survives the kills and the growing pool.
    const std::string label = "first done";
    first = Tween::Scale(transform, 2.0f, 0.5f).OnComplete([&, label] {
        first.Kill();
        Tween::Kill(&transform);
        for (int i = 0; i < 200; ++i) Tween::LocalMove(other->transform(), {1, 0, 0}, 10.0f);
        Tween::Scale(transform, 1.0f, 0.5f).SetEase(Ease::Linear);
        journal.push_back(label);
    });
    // Kills itself from its own update callback: it stops there without completing.
    Tweener self;
    self = Tween::LocalMove(other->transform(), {0, 5, 0}, 1.0f)
               .OnUpdate([&] {
                   self.Kill();
                   // The handle is already dead here, so this replacement must not take hold:
                   // "replaced" never reaches the journal.
                   self.OnUpdate([&] { journal.push_back("replaced"); });
                   journal.push_back("self update");
               })
               .OnComplete([&] { journal.push_back("self complete"); });

    Frames(2);
    // The self-killing tween reports once in the first frame; the scale tween ends in the second.
    EXPECT_EQ(journal, (std::vector<std::string>{"self update", "first done"}));
    EXPECT_EQ(transform.localScale(), Vector3(2));  // the new scale tween waits for the next frame
    Frames(1);
    EXPECT_FLOAT_EQ(transform.localScale().x, 1.5f);
    Frames(1);
    EXPECT_EQ(transform.localScale(), Vector3(1));
    // The 200 ten-second tweens are all still running, and the one that killed itself on the same
    // target is not counted.
    EXPECT_EQ(Tween::Count(&other->transform()), 200);
}

TEST_F(Timing, HandlesStaySafeAfterTheirTweenAndTheirRuntimeAreGone) {
    // Zero duration, so a single frame ends it and leaves the handle pointing at a finished tween.
    Tweener ended = Tween::Scale(transform, 2.0f, 0.0f);
    Frames(1);
    // A freed slot is reused by the next tween; the old handle must not reach it.
    Tweener fresh = Tween::Scale(transform, 3.0f, 1.0f);
    // Calls on an ended handle do nothing but can still be chained. Had they reached the reused
    // slot, the fresh tween would be killed here.
    ended.SetLoops(-1).SetDelay(5).Kill();
    ended.Complete();
    EXPECT_FALSE(ended.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(Tweener().IsActive());
    Tweener().SetEase(Ease::Linear).Kill(true);

    Tweener orphan;
    {
        // The inner runtime and its tween end with this block; the handle lives on and must still
        // answer, reporting itself inactive.
        Runtime inner;
        orphan = Tween::Scale(GameObject::Create("Inner")->transform(), 2.0f, 1.0f);
        EXPECT_TRUE(orphan.IsActive());
    }
    EXPECT_FALSE(orphan.IsActive());
    orphan.SetEase(Ease::Linear).Kill();
}

TEST_F(Timing, RelativeEndsCountFromTheStartAndBadDurationsAreReported) {
    transform.position({0, 3, 0});
    // Relative, -1 is a change: 3 - 1 = 2. As an absolute end it would take y to -1.
    Tween::MoveY(transform, -1.0f, 0.5f).SetRelative().SetEase(Ease::Linear);
    Frames(2);
    EXPECT_FLOAT_EQ(transform.position().y, 2);

    LogCapture log;
    bool completed = false;
    // NaN compares false with everything, so a duration like this might never be reached. It is
    // reported, and the tween still arrives at its end value and completes within one frame, so
    // whoever waits for the completion gets it.
    Tween::Scale(transform, 4.0f, std::nanf("")).OnComplete([&] { completed = true; });
    EXPECT_TRUE(log.Contains("duration"));
    Frames(1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(transform.localScale(), Vector3(4));
}

}  // namespace
