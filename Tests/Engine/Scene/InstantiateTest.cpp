/*
 * Checks what Instantiate copies, where references held by the copy point, how a copy is placed
 * under a parent, and which component the component overload returns. The source is either a
 * template parsed from JSON or an object created live. Each test declares its Runtime first and
 * keeps it for the whole body, because the creation calls that follow are not handed one. Probe
 * components provide the fields that are compared.
 */
#include <gtest/gtest.h>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Probe.h"

using namespace Engine;
using Engine::Testing::Journal;
using Engine::Testing::Probe;

namespace {

// The id "lid" is referenced from two fields of different types: target is a Ref<GameObject> and
// other a Ref<Probe>, so the same id must resolve once to the object and once to its component.
const char* TemplateText = R"({
    "name": "Crate", "layer": 3,
    "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
    "components": [{"type": "Probe", "fields": {"label": "crate", "value": 7, "target": {"ref": "lid"}, "other": {"ref": "lid"}, "numbers": [1, 2]}}],
    "children": [
        {"name": "Lid", "id": "lid", "active": false, "components": [{"type": "Probe", "fields": {"label": "lid", "target": {"ref": "outside"}}}]},
        {"name": "Outside", "id": "outside"}
    ]
})";

TEST(Instantiate, CopiesAHierarchyWithItsFieldsAndRemapsReferencesIntoTheCopy) {
    Runtime runtime;
    std::unique_ptr<GameObject> templ = SceneFile::ParseTemplate("crate.template.json", TemplateText);
    // The journal is a static shared by the whole test process, so leftover entries would break
    // the exact comparison below.
    Journal().clear();
    GameObject* copy = Instantiate(*templ);
    // The copy's creation steps ran before Instantiate returned; the inactive lid's did not.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"crate.Create", "crate.Enable"}));
    EXPECT_EQ(copy->layer(), 3);
    EXPECT_TRUE(Math::Approximately(copy->transform().position(), {1, 2, 3}));

    auto* probe = copy->GetComponent<Probe>();
    GameObject* lid = &copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(probe->value, 7);
    EXPECT_EQ(probe->numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(probe->target.get(), lid);
    EXPECT_EQ(probe->other.get(), lid->GetComponent<Probe>());
    // The template is still alive here, so a reference copied without remapping would show up as
    // the template's own lid.
    EXPECT_NE(probe->target.get(), &templ->transform().GetChild(0)->gameObject());
    EXPECT_FALSE(lid->activeSelf());
}

TEST(Instantiate, ReferencesOutsideTheCopiedObjectKeepPointingOutside) {
    Runtime runtime;
    GameObject* shared = GameObject::Create("Shared");
    GameObject* original = GameObject::Create("Original");
    auto* probe = original->AddComponent<Probe>();
    probe->target = shared;
    GameObject* copy = Instantiate(*original);
    EXPECT_EQ(copy->GetComponent<Probe>()->target.get(), shared);
}

TEST(Instantiate, PlacesTheCopyUnderItsParentAtAWorldPose) {
    Runtime runtime;
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().position({10, 0, 0});
    GameObject* original = GameObject::Create("Original");
    // The pose is given in world space: with the parent at x = 10, world (10, 1, 0) becomes local
    // (0, 1, 0).
    GameObject* copy = Instantiate(*original, Vector3{10, 1, 0}, Math::Euler(0, 45, 0), &parent->transform());
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    EXPECT_TRUE(Math::Approximately(copy->transform().localPosition(), {0, 1, 0}));
    EXPECT_NEAR(copy->transform().eulerAngles().y, 45.0f, 1e-3f);
}

TEST(Instantiate, AComponentCopyReturnsTheMatchingComponentOfTheCopy) {
    Runtime runtime;
    GameObject* original = GameObject::Create("Original");
    original->AddComponent<Probe>();
    auto* second = original->AddComponent<Probe>();
    second->value = 2;
    Probe* copied = Instantiate(*second);
    EXPECT_NE(copied, second);
    EXPECT_EQ(copied->value, 2);
    // Index 0 holds the transform and index 1 the first probe, so the copy of the second probe
    // must sit at index 2.
    EXPECT_EQ(&copied->gameObject().components()[2]->gameObject(), &copied->gameObject());
    EXPECT_EQ(copied->gameObject().components()[2].get(), copied);
}

}  // namespace
