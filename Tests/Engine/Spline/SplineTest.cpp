/*
 * Checks that a spline path turns a fraction of its length into world positions and directions,
 * and that followers move along it and fire its triggers. Each step of the runtime turns a
 * follower's speed into distance, moves its percent along the path, and raises the triggers
 * between the old and the new percent through the path's onTrigger. The last tests load paths and
 * triggers from scene text instead of building them in code. GameObject::Create is not told which
 * runtime it works for, so every test that builds objects makes its Runtime first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Engine/Spline/SplineFollower.h"
#include "Engine/Spline/SplinePath.h"

using namespace Engine;

namespace {

// Compares axis by axis, so a failure shows which coordinate is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A path along +X from (0,0,0) to (10,0,0), moved by its object to start at (1, 2, 3).
SplinePath* StraightPath() {
    GameObject* object = GameObject::Create("Path");
    // The offset makes local and world coordinates differ, so a result that was left in the path's
    // own space fails the checks.
    object->transform().position({1, 2, 3});
    auto* path = object->AddComponent<SplinePath>();
    path->points({{0, 0, 0}, {10, 0, 0}});
    return path;
}

// The position is a fraction of the path's length from 0 to 1, not a distance: 0.25 lies 2.5 units
// along the straight path.
SplineTrigger Trigger(const std::string& name, double position) {
    SplineTrigger t;
    t.name = name;
    t.position = position;
    return t;
}

// A follower on a 10-unit straight path that records each trigger it crosses.
struct Walk {
    // Must stay declared before the path: members are built in this order, and StraightPath
    // creates objects that need a runtime.
    Runtime runtime;
    SplinePath* path = StraightPath();
    SplineFollower* follower = nullptr;
    std::vector<std::string> crossed;
    int ends = 0;

    explicit Walk(float speed, double start = 0) {
        // Group 0 is "arrive" and group 1 is "leave". A follower that chooses no group uses group
        // 0, which the tests without a triggerGroup call rely on.
        path->triggerGroups() = {{"arrive", {Trigger("a", 0.25), Trigger("b", 0.5), Trigger("end", 1.0)}},
                                 {"leave", {Trigger("c", 0.3)}}};
        path->onTrigger.AddListener([this](SplineFollower&, const SplineTrigger& t) { crossed.push_back(t.name); });
        follower = GameObject::Create("Walker")->AddComponent<SplineFollower>();
        follower->path(path);
        follower->followSpeed(speed);
        // Placing the follower comes after setting its path and fires nothing, so a walk can begin
        // at any point with an empty record.
        follower->SetPercent(start);
        follower->onEndReached.AddListener([this] { ++ends; });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.Step(1.0 / 60);
    }
};

TEST(SplinePath, AStraightTwoPointPathIsALineInWorldSpace) {
    Runtime runtime;
    SplinePath* path = StraightPath();
    EXPECT_NEAR(path->length(), 10.0f, 1e-4f);
    const struct {
        // The percents -1 and 2 lie outside the path and must give its two ends.
        double percent;
        Vector3 position;
    } cases[] = {{0.0, {1, 2, 3}}, {0.5, {6, 2, 3}}, {1.0, {11, 2, 3}}, {-1.0, {1, 2, 3}}, {2.0, {11, 2, 3}}};
    for (const auto& c : cases) {
        ExpectNear(path->EvaluatePosition(c.percent), c.position);
        ExpectNear(path->EvaluateDirection(c.percent), {1, 0, 0});
    }
    // Travel adds a distance to a percent: 2.5 of 10 units is 0.25, so 0.5 becomes 0.75. The next
    // two would give 1.4 and -0.4 and are held to 1 and 0.
    EXPECT_NEAR(path->Travel(0.5, 2.5f), 0.75, 1e-6);
    EXPECT_EQ(path->Travel(0.9, 5.0f), 1.0);
    EXPECT_EQ(path->Travel(0.1, -5.0f), 0.0);
    // The world point is (3, 5, 0) as seen from the path. The nearest point of the line is 3 units
    // along, and the 5 units of height do not count.
    EXPECT_NEAR(path->Project({4, 7, 3}), 0.3, 1e-3);
}

TEST(SplinePath, EqualStepsOfPercentAreEqualDistancesOnACurvedPath) {
    Runtime runtime;
    auto* path = GameObject::Create("Path")->AddComponent<SplinePath>();
    // Unevenly spaced points on a bend: a naive per-segment parameter would bunch up.
    path->points({{0, 0, 0}, {1, 0, 0}, {6, 0, 4}, {6, 0, 12}});
    ExpectNear(path->EvaluatePosition(0), {0, 0, 0});
    ExpectNear(path->EvaluatePosition(1), {6, 0, 12});
    // Each span is a straight chord, slightly shorter than the piece of curve it cuts. 40 steps
    // keep that difference within the 1% allowed.
    const int steps = 40;
    std::vector<float> spans;
    for (int i = 0; i < steps; ++i)
        spans.push_back(glm::length(path->EvaluatePosition((i + 1.0) / steps) - path->EvaluatePosition(double(i) / steps)));
    const float expected = path->length() / steps;
    for (float span : spans) EXPECT_NEAR(span, expected, expected * 0.01f);
    // The curve passes through its inner control points.
    EXPECT_LT(glm::length(path->EvaluatePosition(path->Project({6, 0, 4})) - Vector3(6, 0, 4)), 1e-2f);
}

TEST(SplinePath, UsesItsChildrenAsPointsWhenNoListIsAuthoredAndFollowsThemWhenTheyMove) {
    Runtime runtime;
    GameObject* object = GameObject::Create("Path");
    auto* path = object->AddComponent<SplinePath>();
    GameObject::Create("P0", &object->transform())->transform().localPosition({0, 0, 0});
    GameObject* end = GameObject::Create("P1", &object->transform());
    end->transform().localPosition({0, 0, 4});
    // A walker parented under the path is not a control point.
    GameObject::Create("Walker", &object->transform())->AddComponent<SplineFollower>();
    // If the walker counted as a third point, the path would turn back to the origin and be longer
    // than 4.
    EXPECT_NEAR(path->length(), 4.0f, 1e-4f);
    ExpectNear(path->EvaluateDirection(0.5), {0, 0, 1});
    end->transform().localPosition({0, 0, 8});
    // The new length is read without a step in between, so a moved child must count at once.
    EXPECT_NEAR(path->length(), 8.0f, 1e-4f);
}

TEST(SplineFollower, FiresEachCrossedTriggerOnceInOrderAndStopsAtTheEnd) {
    Walk walk(12.0f);  // 0.2 units a frame, 50 frames to the end
    // 20 frames cover 4 units, a percent of 0.4, which is past "a" at 0.25 but short of "b" at
    // 0.5.
    walk.Frames(20);
    EXPECT_EQ(walk.crossed, (std::vector<std::string>{"a"}));
    // 80 frames in all leave about 30 in which the follower stands at the end. "end" and
    // onEndReached must not repeat in them.
    walk.Frames(60);
    EXPECT_EQ(walk.crossed, (std::vector<std::string>{"a", "b", "end"}));
    EXPECT_EQ(walk.follower->percent(), 1.0);
    EXPECT_EQ(walk.ends, 1);
    // It stays at the end, facing along the path.
    ExpectNear(walk.follower->transform().position(), {11, 2, 3});
    ExpectNear(walk.follower->transform().forward(), {1, 0, 0});
}

TEST(SplineFollower, OneFastFrameCrossesSeveralTriggersInPathOrder) {
    // 600 units a second is 10 units in one frame, the whole path.
    Walk walk(600.0f);
    walk.Frames(1);
    EXPECT_EQ(walk.crossed, (std::vector<std::string>{"a", "b", "end"}));
    EXPECT_EQ(walk.ends, 1);
}

TEST(SplineFollower, PlacementFiresNothingAndATriggerAtThePlacedPositionStaysSilent) {
    Walk walk(6.0f, 0.1);
    walk.follower->SetPercent(0.5);  // jumps over "a" and lands on "b"
    // Ten frames of 0.01 take it from 0.5 to about 0.6. "b" lies exactly where the move begins and
    // does not count as crossed.
    walk.Frames(10);
    EXPECT_TRUE(walk.crossed.empty());
    EXPECT_GT(walk.follower->percent(), 0.5);
    ExpectNear(walk.follower->transform().position(), walk.path->EvaluatePosition(walk.follower->percent()));
}

TEST(SplineFollower, OnlyTheChosenGroupFires) {
    const struct {
        int group;
        std::vector<std::string> expected;
    } cases[] = {{0, {"a", "b", "end"}}, {1, {"c"}}, {-1, {}}, {7, {}}};
    for (const auto& c : cases) {
        Walk walk(60.0f);
        walk.follower->triggerGroup(c.group);
        walk.Frames(20);
        EXPECT_EQ(walk.crossed, c.expected) << "group " << c.group;
    }
}

TEST(SplineFollower, WalkingBackFiresTheTriggersPassedOnTheWayBack) {
    // Starting at 0.6 and moving back 0.02 a frame, it reaches the start after about 30 frames and
    // rests there. onEndReached belongs to the far end only, so it stays at 0.
    Walk walk(-12.0f, 0.6);
    walk.Frames(60);
    EXPECT_EQ(walk.crossed, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(walk.follower->percent(), 0.0);
    EXPECT_EQ(walk.ends, 0);
}

TEST(SplineFollower, StandsStillWhenNotFollowingOrFrozenTime) {
    Walk walk(12.0f, 0.2);
    walk.follower->follow(false);
    // Had it moved, ten frames would have taken it to 0.4, past "a". The percent is compared
    // exactly because it must not be touched at all.
    walk.Frames(10);
    EXPECT_EQ(walk.follower->percent(), 0.2);
    walk.follower->follow(true);
    walk.runtime.clock().timeScale(0);
    walk.Frames(10);
    EXPECT_EQ(walk.follower->percent(), 0.2);
    EXPECT_TRUE(walk.crossed.empty());
}

// Authored trigger events reach a registered method; the follower that crossed is known to it.
class TriggerTarget : public Behaviour {
    ENGINE_OBJECT(TriggerTarget, Behaviour)
    std::vector<std::string> calls;
    void Stop(int index) { calls.push_back("Stop(" + std::to_string(index) + ")"); }
    void DestroyFollower() {
        // current() names the follower only while a trigger is being raised and is null at other
        // times, which the test below checks afterwards.
        SplineFollower* who = SplineFollower::current();
        calls.push_back("Destroy " + (who ? who->gameObject().name() : std::string("nobody")));
        if (who) Destroy(&who->gameObject());
    }
};
// Makes the type known by its name, so that scene text can list it as a component.
ENGINE_REGISTER(TriggerTarget)
void TriggerTarget::Reflect(TypeBuilder<TriggerTarget>& t) {
    // Scene text finds a method by these strings, so they must match its "method" entries.
    t.Method("Stop", &TriggerTarget::Stop).Method("DestroyFollower", &TriggerTarget::DestroyFollower);
}

TEST(SplineFollower, AuthoredTriggersCallTheirTargetsAndKnowWhichFollowerCrossed) {
    Runtime runtime;
    runtime.AdoptAll(SceneFile::ParseScene("queue.scene.json", R"({"objects": [
        {"name": "Queue", "id": "queue", "components": [
            {"type": "TriggerTarget"},
            {"type": "SplinePath", "id": "path", "fields": {"points": [[0, 0, 0], [0, 0, 10]], "triggerGroups": [
                {"name": "arrive", "triggers": [{"name": "counter", "position": 0.2,
                    "onCross": [{"target": {"ref": "queue", "component": "TriggerTarget"}, "method": "Stop", "argument": 3}]}]},
                {"name": "leave", "triggers": [{"name": "exit", "position": 0.9,
                    "onCross": [{"target": {"ref": "queue", "component": "TriggerTarget"}, "method": "DestroyFollower"}]}]}]}}]},
        {"name": "Customer", "components": [
            {"type": "SplineFollower", "fields": {"path": {"ref": "path", "component": "SplinePath"}, "followSpeed": 30, "triggerGroup": 1}}]}
    ]})"));
    auto* target = runtime.activeScene().rootObjects()[0]->GetComponent<TriggerTarget>();
    // A Ref turns false once its object is destroyed, which ends the loop below and can be checked
    // afterwards. A plain pointer would be left dangling.
    Ref<GameObject> customer(runtime.activeScene().rootObjects()[1]);
    // At 30 units a second the customer moves 0.05 of the path a frame and reaches "exit" at 0.9
    // after about 18 frames. It passes "counter" at 0.2 on the way, which stays silent because
    // group 1 was chosen.
    for (int i = 0; i < 30 && customer; ++i) runtime.Step(1.0 / 60);
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Destroy Customer"}));
    EXPECT_FALSE(customer);
    EXPECT_EQ(SplineFollower::current(), nullptr);
}

TEST(SplinePath, ATriggerOutsideThePathIsALoadErrorNamingTheField) {
    try {
        SceneFile::ParseScene("map.json", R"({"objects": [{"name": "Path", "components": [{"type": "SplinePath", "fields": {
            "triggerGroups": [{"name": "g", "triggers": [{"name": "t", "position": 1.5}]}]}}]}]})");
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        // The message must lead from the file through object, component and field down to the
        // index of the trigger, so that an author can find the bad value.
        EXPECT_NE(std::string(e.what()).find("map.json: object Path: component SplinePath: field triggerGroups: [0]: triggers: [0]: position"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
