/*
 * Pins down when behaviours receive each lifecycle step, mostly by comparing the exact journal
 * that Probe components write. Objects are created against the fixture's runtime, probes are
 * attached under distinct labels, and frames are stepped by hand, so a test can look at the
 * journal between a call and the frame that follows it. Creation steps are expected inside the
 * call that causes them, while Start, the updates and deferred destruction wait for a frame. The
 * journal and the next label are process-wide, so every test starts by resetting them.
 */
#include <gtest/gtest.h>

#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Probe.h"

using namespace Engine;
using Engine::Testing::Journal;
using Engine::Testing::Probe;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    // Both are function-local statics that outlive a test, so entries or a label left by an
    // earlier test would otherwise leak into this one.
    void SetUp() override {
        Journal().clear();
        Probe::NextLabel() = "probe";
    }
    void Frame() { runtime.Step(1.0 / 60); }
    // The label has to be set before AddComponent, because Probe's constructor copies it and
    // Create and Enable may already be journalled before AddComponent returns. The default is put
    // back so that a probe made elsewhere does not inherit this label.
    static Probe* AddProbe(GameObject* object, const std::string& label) {
        Probe::NextLabel() = label;
        auto* probe = object->AddComponent<Probe>();
        Probe::NextLabel() = "probe";
        return probe;
    }
    // The journal entries of the form label.Step for one label.
    static std::vector<std::string> StepsOf(const std::string& label) {
        std::vector<std::string> steps;
        // Searching backwards from position 0 makes rfind a prefix test. The dot belongs to the
        // prefix, so "a" matches "a.Update" but not "ab.Update"; the label and its dot are then
        // cut off.
        for (const auto& entry : Journal())
            if (entry.rfind(label + ".", 0) == 0) steps.push_back(entry.substr(label.size() + 1));
        return steps;
    }
    // A new fixture is built for each test, so no objects carry over from one test to the next.
    Runtime runtime;
};

using Steps = std::vector<std::string>;

TEST_F(Lifecycle, AnObjectCreatedActiveRunsCreateAndEnableAtOnceThenStartBeforeItsFirstUpdate) {
    GameObject* object = GameObject::Create("A");
    AddProbe(object, "a");
    // Start is absent at this point: it waits for the first frame.
    EXPECT_EQ(Journal(), (Steps{"a.Create", "a.Enable"}));
    Frame();
    Frame();
    EXPECT_EQ(StepsOf("a"), (Steps{"Create", "Enable", "Start", "Update", "LateUpdate", "Update", "LateUpdate"}));
}

TEST_F(Lifecycle, AnObjectCreatedInactiveDefersItsCreationStepToItsFirstActivation) {
    GameObject* object = GameObject::Create("A");
    // The object must be inactive before the probe is added, otherwise Create and Enable would run
    // at once.
    object->SetActive(false);
    AddProbe(object, "a");
    Frame();
    EXPECT_TRUE(StepsOf("a").empty());
    object->SetActive(true);
    EXPECT_EQ(StepsOf("a"), (Steps{"Create", "Enable"}));
    Frame();
    EXPECT_EQ(StepsOf("a"), (Steps{"Create", "Enable", "Start", "Update", "LateUpdate"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesItsChildrenAndStopsTheirUpdates) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    Probe* probe = AddProbe(child, "c");
    Frame();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    Frame();
    // The one update comes from the frame before the deactivation; the frame stepped while the
    // parent was inactive added none.
    EXPECT_EQ(probe->updates, 1);
    parent->SetActive(true);
    Frame();
    // Reactivation brings a second Enable but no second Create or Start.
    EXPECT_EQ(StepsOf("c"), (Steps{"Create", "Enable", "Start", "Update", "LateUpdate", "Disable", "Enable", "Update", "LateUpdate"}));
}

TEST_F(Lifecycle, DisablingABehaviourSkipsItsStepsButKeepsItsCreation) {
    GameObject* object = GameObject::Create("A");
    Probe* probe = AddProbe(object, "a");
    // Disabled before any frame has run, so Start is still owed and follows the second Enable in
    // the journal.
    probe->enabled(false);
    Frame();
    EXPECT_EQ(probe->updates, 0);
    probe->enabled(true);
    Frame();
    EXPECT_EQ(StepsOf("a"), (Steps{"Create", "Enable", "Disable", "Enable", "Start", "Update", "LateUpdate"}));
}

TEST_F(Lifecycle, PerFrameStepsRunInCreationOrder) {
    AddProbe(GameObject::Create("A"), "a");
    AddProbe(GameObject::Create("B"), "b");
    AddProbe(GameObject::Create("C"), "c");
    Frame();
    // The first frame also journals the Start steps; clearing here leaves a frame made of updates
    // alone.
    Journal().clear();
    Frame();
    // All Update steps finish before the first LateUpdate, so a LateUpdate can rely on every
    // Update of that frame.
    EXPECT_EQ(Journal(), (Steps{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* object = GameObject::Create("A");
    AddProbe(object, "a");
    // A Ref turns false once its object is gone, which a raw pointer could not show without being
    // dereferenced.
    Ref<GameObject> handle(object);
    Frame();
    Destroy(object);
    EXPECT_TRUE(handle);  // still there until the frame ends
    Frame();
    EXPECT_FALSE(handle);
    // The object still gets a full Update and LateUpdate in the frame after Destroy was called;
    // Disable and Destroy come after them.
    EXPECT_EQ(StepsOf("a"), (Steps{"Create", "Enable", "Start", "Update", "LateUpdate", "Update", "LateUpdate", "Disable", "Destroy"}));
    EXPECT_EQ(runtime.activeScene().rootCount(), 0u);
}

TEST_F(Lifecycle, DestroyingAnObjectDestroysItsChildrenAndEmptiesTheirHandles) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    Ref<Probe> probe(AddProbe(child, "c"));
    // Unlike Destroy, this takes effect within the call, so no frame is stepped and the child goes
    // from Enable straight to Disable and Destroy, without a Start.
    runtime.DestroyImmediate(parent);
    EXPECT_FALSE(probe);
    EXPECT_EQ(StepsOf("c"), (Steps{"Create", "Enable", "Disable", "Destroy"}));
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    GameObject* object = GameObject::Create("A");
    Ref<Probe> probe(AddProbe(object, "a"));
    Destroy(probe.get());
    Frame();
    EXPECT_FALSE(probe);
    EXPECT_EQ(object->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(object->components().size(), 1u);  // the transform
}

TEST_F(Lifecycle, PauseAndQuitReachEveryBehaviourThenQuitDestroysEverything) {
    GameObject* a = GameObject::Create("A");
    AddProbe(a, "a");
    GameObject* b = GameObject::Create("B");
    AddProbe(b, "b");
    Frame();
    // Deactivated before the journal is cleared, so its Disable is not among the expected entries.
    // It still hears Pause, Resume and Quit, but on destruction it gets only Destroy, having been
    // disabled already.
    b->SetActive(false);
    Journal().clear();
    runtime.Pause(true);
    runtime.Pause(true);  // no second notification
    runtime.Pause(false);
    runtime.Quit();
    EXPECT_TRUE(runtime.isQuitting());
    EXPECT_EQ(Journal(), (Steps{"a.Pause", "b.Pause", "a.Resume", "b.Resume", "a.Quit", "b.Quit", "a.Disable", "a.Destroy", "b.Destroy"}));
    EXPECT_EQ(runtime.activeScene().rootCount(), 0u);
}

TEST_F(Lifecycle, ObjectsCreatedDuringAFrameStartInTheNextFrame) {
    // A local behaviour that creates an object from inside its own update, in the middle of the
    // runtime's pass over the behaviours. It reports Behaviour's type as its own.
    struct Spawner : Behaviour {
        int frames = 0;
        void OnUpdate() override {
            // The guard keeps the spawn to the first update; without it the second frame would add
            // another "late" probe and its steps to the journal.
            if (++frames == 1) {
                Probe::NextLabel() = "late";
                GameObject::Create("Late")->AddComponent<Probe>();
                Probe::NextLabel() = "probe";
            }
        }
        static const TypeInfo& StaticType() { return Behaviour::StaticType(); }
    };
    GameObject::Create("S")->AddComponent<Spawner>();
    Frame();  // the spawner starts and spawns during its update
    EXPECT_EQ(StepsOf("late"), (Steps{"Create", "Enable"}));
    Frame();
    EXPECT_EQ(StepsOf("late"), (Steps{"Create", "Enable", "Start", "Update", "LateUpdate"}));
}

TEST_F(Lifecycle, ASceneLoadRunsEveryCreationStepBeforeAnyStart) {
    const char* scene = R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "fields": {"label": "a"}}]},
        {"name": "B", "active": false, "components": [{"type": "Probe", "fields": {"label": "b"}}]},
        {"name": "C", "children": [{"name": "D", "components": [{"type": "Probe", "fields": {"label": "d"}}]}]}
    ]})";
    // The inactive B adds nothing to the journal, while D is reached through its parent C, which
    // has no probe. The order follows the file: a, then d.
    runtime.AdoptAll(SceneFile::ParseScene("test.scene.json", scene));
    EXPECT_EQ(Journal(), (Steps{"a.Create", "a.Enable", "d.Create", "d.Enable"}));
    Frame();
    EXPECT_EQ(Journal(), (Steps{"a.Create", "a.Enable", "d.Create", "d.Enable", "a.Start", "d.Start", "a.Update", "d.Update",
                                "a.LateUpdate", "d.LateUpdate"}));
}

TEST_F(Lifecycle, FindsComponentsInChildrenAndParents) {
    GameObject* root = GameObject::Create("Root");
    GameObject* hidden = GameObject::Create("Hidden", &root->transform());
    GameObject* leaf = GameObject::Create("Leaf", &hidden->transform());
    Probe* deep = AddProbe(leaf, "deep");
    hidden->SetActive(false);
    // The search skips inactive objects unless it is passed true, and Leaf is inactive through its
    // parent Hidden.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), deep);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 1u);
    AddProbe(root, "top");
    // The upward search begins at the object itself, so it finds Leaf's own probe before the one
    // on Root.
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(true), deep);
    EXPECT_EQ(leaf->transform().parent()->parent(), &root->transform());
    // The path is relative to the transform searched, so it leaves out "Root", and it passes
    // through the inactive Hidden.
    EXPECT_EQ(root->transform().Find("Hidden/Leaf"), &leaf->transform());
}

}  // namespace
