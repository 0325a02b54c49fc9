/*
 * Drives an Animator through small in-memory controllers and checks state changes, clip events and
 * animated values after a known number of frames. The fixture builds one object with a child, an
 * event counter and an animator. Each test fills in a controller, hands it to the fixture, then
 * alternates between changing parameters and stepping the runtime. Time moves only through those
 * steps, so an expected value can be worked out by counting frames. The last test works without
 * the fixture, because it captures the log to check how bad names are reported.
 */
#include <gtest/gtest.h>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Runtime.h"

using namespace Engine;

namespace {

// Counts the clip events it receives.
class EventCounter : public Behaviour {
    ENGINE_OBJECT(EventCounter, Behaviour)
    int hits = 0;
    int lastArgument = 0;
    void Hit() { ++hits; }
    void HitWith(int value) { lastArgument = value; }
};

}  // namespace

ENGINE_REGISTER(EventCounter)
void EventCounter::Reflect(TypeBuilder<EventCounter>& t) {
    // Clip events find their target by these strings, so the names used in the event lists below
    // must match them exactly.
    t.Method("Hit", &EventCounter::Hit).Method("HitWith", &EventCounter::HitWith);
}

namespace {

using Controller = AnimatorController;
// A quarter of a second is exact in binary, so four steps add up to exactly 1.0 and an event at
// the end of a one-second clip is due on the fourth step, not the fifth.
constexpr float Frame = 0.25f;

std::shared_ptr<AnimationClip> Clip(float length, bool loop, std::vector<AnimationTrack> tracks = {},
                                    std::vector<AnimationEvent> events = {}) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = length;
    clip->loop = loop;
    clip->tracks = std::move(tracks);
    clip->events = std::move(events);
    return clip;
}

// Builds a transition that depends on conditions and leaves the exit-time fields at their
// defaults.
Controller::Transition On(const char* from, const char* to, std::vector<Controller::Condition> conditions) {
    Controller::Transition t;
    t.from = from;
    t.to = to;
    t.conditions = std::move(conditions);
    return t;
}

// Builds a transition without conditions that waits for the end of the clip. The exit time of 1
// stands for the whole clip, so the half-second Sell clip is left within three frames.
Controller::Transition AtEnd(const char* from, const char* to) {
    Controller::Transition t;
    t.from = from;
    t.to = to;
    t.hasExitTime = true;
    t.exitTime = 1;
    return t;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The child is named Arm because tracks look up their target by that path. The counter sits on
    // the same object as the animator, where the clip events reach it. The raw pointers are kept
    // for the test to use and the fixture does not delete them.
    Animator* Make(std::shared_ptr<Controller> controller) {
        object = GameObject::Create("Seller");
        child = GameObject::Create("Arm", &object->transform());
        counter = object->AddComponent<EventCounter>();
        auto* animator = object->AddComponent<Animator>();
        animator->controller(std::move(controller));
        return animator;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(Frame);
    }
    Runtime runtime;
    GameObject* object = nullptr;
    GameObject* child = nullptr;
    EventCounter* counter = nullptr;
};

TEST_F(AnimatorTest, ATriggerTakesOneTransitionAndIsConsumed) {
    auto c = std::make_shared<Controller>();
    c->parameters = {{"Buy", Controller::ParameterType::Trigger}};
    // The first state listed is the default one: Idle is current before any frame has run.
    c->states = {{"Idle", Clip(1, true)}, {"Sell", Clip(0.5f, false)}, {"Wave", Clip(1, true)}};
    // Buy: Idle -> Sell; Sell returns to Idle at its end, and a second Buy there would go on to Wave.
    c->transitions = {On("Idle", "Sell", {{"Buy"}}), On("Sell", "Wave", {{"Buy"}}), AtEnd("Sell", "Idle")};
    Animator* animator = Make(c);
    EXPECT_EQ(animator->currentStateName(), "Idle");

    animator->SetTrigger("Buy");
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Sell");
    Frames(3);  // the consumed trigger does not carry Sell on to Wave
    EXPECT_EQ(animator->currentStateName(), "Idle");

    // A trigger waits, set, until a transition takes it; ResetTrigger withdraws it.
    animator->Play("Wave");
    animator->SetTrigger("Buy");
    Frames(2);
    EXPECT_EQ(animator->currentStateName(), "Wave");
    // Buy is still set from the time in Wave, which has no transition for it, so Idle takes it on
    // the next frame without a new SetTrigger.
    animator->Play("Idle");
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Sell");
    animator->Play("Idle");
    animator->SetTrigger("Buy");
    animator->ResetTrigger("Buy");
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ABoolParameterSwitchesStatesBothWays) {
    auto c = std::make_shared<Controller>();
    // The third value is the default. Starting as true, it moves Stand on to Walk in the first
    // frame without any call to SetBool.
    c->parameters = {{"Walk", Controller::ParameterType::Bool, true}};
    c->states = {{"Stand", Clip(1, true)}, {"Walk", Clip(1, true)}};
    c->transitions = {On("Stand", "Walk", {{"Walk", true}}), On("Walk", "Stand", {{"Walk", false}})};
    Animator* animator = Make(c);
    EXPECT_TRUE(animator->GetBool("Walk"));  // its default
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Walk");
    animator->SetBool("Walk", false);
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Stand");
    // Unlike a trigger, a bool is not used up by a transition. It stays false, so Stand has no
    // reason to leave again.
    Frames(3);
    EXPECT_EQ(animator->currentStateName(), "Stand");
}

TEST_F(AnimatorTest, AnAnyStateTransitionLeavesWhicheverStateIsPlaying) {
    auto c = std::make_shared<Controller>();
    c->parameters = {{"Angry", Controller::ParameterType::Trigger}};
    c->states = {{"Idle", Clip(1, true)}, {"Jump", Clip(1, true)}, {"Angry", Clip(1, true)}};
    // The star as source matches whichever state is current, which is why Jump needs no transition
    // of its own.
    c->transitions = {On("*", "Angry", {{"Angry"}})};
    Animator* animator = Make(c);
    animator->Play("Jump");
    animator->SetTrigger("Angry");
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Angry");
    animator->SetTrigger("Angry");  // not into itself: the trigger stays set
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Angry");
    // At most two quarter-second frames have been played in the one-second Angry clip, so its
    // normalized time can have reached 0.5 at the most.
    EXPECT_LT(animator->normalizedTime(), 0.6f);
}

TEST_F(AnimatorTest, AnEventAtTheEndOfAClipRunsOncePerPlay) {
    auto c = std::make_shared<Controller>();
    // The end event is listed before the one at time 0, so this also shows that the list need not
    // be sorted by time.
    c->states = {{"Countdown", Clip(1, false, {}, {{1.0f, "Hit"}, {0.0f, "HitWith", 7}})}};
    Animator* animator = Make(c);
    Frames(3);
    EXPECT_EQ(counter->hits, 0);
    EXPECT_EQ(counter->lastArgument, 7);  // the event at time 0 ran with its argument
    Frames(1);
    EXPECT_EQ(counter->hits, 1);
    Frames(8);  // the clip holds its last frame; the event does not repeat
    EXPECT_EQ(counter->hits, 1);
    animator->Play("Countdown");
    Frames(4);
    EXPECT_EQ(counter->hits, 2);
}

TEST_F(AnimatorTest, EventsOfALoopingClipRunOncePerPass) {
    auto c = std::make_shared<Controller>();
    // The second event lies exactly on the loop point and must run once per pass, neither skipped
    // nor repeated by the wrap.
    c->states = {{"Loop", Clip(1, true, {}, {{0.5f, "Hit"}, {1.0f, "Hit"}})}};
    Make(c);
    Frames(10);  // 2.5 s: passes at 0.5, 1, 1.5, 2 and 2.5
    EXPECT_EQ(counter->hits, 5);
}

TEST_F(AnimatorTest, RebindRestoresTheBoundValuesAndRestartsTheDefaultState) {
    auto c = std::make_shared<Controller>();
    c->parameters = {{"Done", Controller::ParameterType::Bool}};
    // The line runs from value 0 at time 0 to value 4 at time 1, so three frames (0.75 s) give 3.
    AnimationTrack slide{"Arm", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 4)};
    // Constant tangents make this a switch: active from 0 and inactive from 0.5, with nothing in
    // between.
    AnimationTrack fade{"Arm", AnimatedProperty::Active, {{{0, 1, Keyframe::Tangent::Constant}, {0.5f, 0, Keyframe::Tangent::Constant}}}};
    c->states = {{"Count", Clip(1, false, {slide, fade}, {{1.0f, "Hit"}})}, {"Other", nullptr}};
    c->transitions = {On("Count", "Other", {{"Done", true}})};
    Animator* animator = Make(c);
    child->transform().localPosition({9, 1, 2});  // bound values are taken at the first use
    // Called for its effect: the first use binds the tracks and applies the pose at time 0, which
    // moves x from 9 to 0 before any frame runs.
    animator->currentStateName();
    EXPECT_FLOAT_EQ(child->transform().localPosition().x, 0);
    Frames(3);
    EXPECT_FLOAT_EQ(child->transform().localPosition().x, 3);
    EXPECT_FALSE(child->activeSelf());

    // Done is set just before the rebind to show that parameters go back to their defaults too.
    // Otherwise the transition to Other would be taken on the next frame.
    animator->SetBool("Done", true);
    animator->Rebind();
    EXPECT_FALSE(animator->GetBool("Done"));
    EXPECT_EQ(animator->currentStateName(), "Count");
    EXPECT_TRUE(child->activeSelf());
    // The restarted clip writes x as 0 again, while y and z keep 1 and 2 because no track touches
    // them.
    EXPECT_TRUE(Math::Approximately(child->transform().localPosition(), {0, 1, 2}));
    // Restarted: the end event comes one whole clip after the rebind, not sooner.
    Frames(3);
    EXPECT_EQ(counter->hits, 0);
    Frames(1);
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(AnimatorTest, ClipsDriveTheTransformOfTheObjectAndItsChildren) {
    AnimationTrack turn{"Arm", AnimatedProperty::LocalEulerAnglesZ, AnimationCurve::Linear(0, 0, 1, 300)};
    // An empty path addresses the object that carries the animator, whereas Arm addresses its
    // child.
    AnimationTrack grow{"", AnimatedProperty::LocalScaleY, AnimationCurve::Linear(0, 1, 1, 3)};
    AnimationTrack lift{"", AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, 0, 1, 2)};
    auto c = std::make_shared<Controller>();
    c->states = {{"Move", Clip(1, false, {turn, grow, lift})}};
    Animator* animator = Make(c);
    animator->speed(0.5f);
    // Only y has a position track, so the x of 5 has to survive the animation.
    object->transform().localPosition({5, 0, 0});
    Frames(4);  // one second at half speed: half-way
    EXPECT_TRUE(Math::Approximately(object->transform().localPosition(), {5, 1, 0}));
    EXPECT_TRUE(Math::Approximately(object->transform().localScale(), {1, 2, 1}));
    EXPECT_NEAR(child->transform().localEulerAngles().z, 150, 1e-3f);
    Frames(4);  // at the end: an angle past 180 is reached without flipping the other axes
    const Vector3 euler = child->transform().localEulerAngles();
    EXPECT_NEAR(euler.z, 300, 1e-2f);
    EXPECT_NEAR(euler.x, 0, 1e-3f);
}

TEST(AnimatorErrors, AnInconsistentControllerIsReportedAndNothingPlays) {
    Runtime runtime;
    LogCapture log;
    auto c = std::make_shared<Controller>();
    c->name("Broken");
    c->states = {{"Idle", Clip(1, true)}};
    // One transition carries two mistakes, a target state and a parameter that do not exist, and
    // both have to be reported.
    c->transitions = {On("Idle", "Run", {{"Fast", true}})};
    GameObject* object = GameObject::Create("Customer");
    auto* animator = object->AddComponent<Animator>();
    animator->controller(c);
    runtime.Step(Frame);
    EXPECT_EQ(animator->currentStateName(), "");
    EXPECT_TRUE(log.Contains("Broken"));
    EXPECT_TRUE(log.Contains("unknown state"));
    EXPECT_TRUE(log.Contains("unknown parameter \"Fast\""));

    // Names that a working controller does not have are warned about once each.
    c = std::make_shared<Controller>();
    c->states = {{"Idle", Clip(1, true)}};
    animator->controller(c);
    // Drops the messages about the broken controller so that the count below covers only the three
    // calls that follow.
    log.Clear();
    animator->SetTrigger("Drink");
    animator->SetTrigger("Drink");
    animator->Play("Nowhere");
    // Two warnings from three calls: one for Drink, whose repeat is silent, and one for Nowhere,
    // which also leaves Idle playing.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

}  // namespace
