/*
 * Covers loading scenes and templates from JSON, from the wording of load errors to authored
 * events and the dump back to JSON. Most error cases go through one helper that turns a LoadError
 * into its text, so a test can look for the part that matters. Parsing and adopting are separate
 * steps: ParseScene builds the objects and AdoptAll puts them into the runtime, which is why a
 * failed parse can leave the scene untouched. Tests that check behaviour after loading keep a
 * Runtime for their whole body.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Event.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Probe.h"

using namespace Engine;
using Engine::Testing::Journal;
using Engine::Testing::Probe;

namespace {

// Returns the message of the LoadError, or an empty string when the text loads. Any other
// exception type passes through and fails the test.
std::string LoadErrorOf(const std::string& text) {
    try {
        SceneFile::ParseScene("shop.scene.json", text);
    } catch (const LoadError& e) {
        return e.what();
    }
    return "";
}

TEST(SceneFile, ErrorsNameTheFileTheObjectPathAndTheField) {
    // Each expected text is only a part of the message, so the 1e400 case can stop after "column "
    // and leave the number open. The layer 4294967296 is 2^32, which would become 0, a valid
    // layer, if it were cut to 32 bits before the range check.
    const struct {
        const char* scene;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"name": "Shelf", "children": [{"name": "Jar", "components": [{"type": "Probe", "fields": {"value": "many"}}]}]}]})",
         "shop.scene.json: object Shelf/Jar: component Probe: field value: expected a number"},
        {R"({"objects": [{"name": "Jar", "components": [{"type": "Probe", "fields": {"colour": 1}}]}]})",
         "shop.scene.json: object Jar: component Probe: field colour: unknown field"},
        {R"({"objects": [{"name": "Jar", "components": [{"type": "Nope"}]}]})", "shop.scene.json: object Jar: component Nope: unknown component type"},
        {R"({"objects": [{"name": "Jar", "components": [{"type": "Probe", "fields": {"target": {"ref": "missing"}}}]}]})",
         "shop.scene.json: object Jar: component Probe: field target: no object with the id \"missing\" in this file"},
        {R"({"objects": [{"name": "Jar", "transform": {"position": [1, 2]}}]})", "shop.scene.json: object Jar: field transform.position: expected an array of 3 numbers"},
        {R"({"objects": [{"name": "Jar", "layer": 40}]})", "shop.scene.json: object Jar: field layer: expected a whole number from 0 to 31"},
        {R"({"objects": [{"name": "Jar", "colour": 1}]})", "shop.scene.json: object Jar: field colour: unknown key"},
        {R"({"objects": [{"name": "Jar"}, {"name": "Jar2", "id": "x"}, {"name": "Jar3", "id": "x"}]})", "shop.scene.json: object Jar3: field id: the id \"x\" is used twice"},
        {R"({"objects": [{"name": "Jar", "layer": 4294967296}]})", "shop.scene.json: object Jar: field layer: expected a whole number from 0 to 31"},
        {R"({"objects": [)", "shop.scene.json: not valid JSON"},
        {R"({"objects": [{"name": "Jar", "components": [{"type": "Probe", "fields": {"value": 1e400}}]}]})", "shop.scene.json: not valid JSON at line 1, column "},
        {R"({"objects": [], "object": []})", "shop.scene.json: unknown key \"object\""},
        {R"({"objects": [{"name": "Jar", "components": [{"type": "Probe", "fields": {"other": {"ref": "plain"}}}]}, {"name": "Plain", "id": "plain"}]})",
         "shop.scene.json: object Jar: component Probe: field other: \"plain\" has no Probe"},
    };
    // The full message is printed on failure, since a failed find would otherwise show only two
    // equal positions.
    for (const auto& c : cases) EXPECT_NE(LoadErrorOf(c.scene).find(c.expected), std::string::npos) << LoadErrorOf(c.scene);
}

// An object with `depth` levels of children below it.
std::string Nested(int depth) {
    // Nested(2) gives L, L, Leaf: depth + 1 objects in all, with the leaf depth levels below the
    // outermost one.
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "L", "children": [)";
    text += R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

TEST(SceneFile, NestingIsLimitedWithAClearMessage) {
    // 100 levels is the deepest nesting accepted, and one more is refused.
    EXPECT_EQ(LoadErrorOf(R"({"objects": [)" + Nested(100) + "]}"), "");
    EXPECT_NE(LoadErrorOf(R"({"objects": [)" + Nested(101) + "]}").find("objects nested deeper than 100 levels"), std::string::npos);
    // Text nested this far is turned down with the invalid JSON message and a position, not with
    // the message about object depth.
    EXPECT_NE(LoadErrorOf(R"({"objects": [)" + Nested(100000) + "]}").find("shop.scene.json: not valid JSON at line 1, column"),
              std::string::npos);
    // Templates have a limit of their own to prove, and here the message must also carry the
    // object path, which begins L/L.
    try {
        SceneFile::ParseTemplate("deep.template.json", Nested(101));
        // Without this the test would pass silently if nothing were thrown.
        ADD_FAILURE() << "a template nested too deep loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("deep.template.json: object L/L"), std::string::npos) << e.what();
    }
}

TEST(SceneFile, AFailedLoadLeavesNothingInTheScene) {
    Runtime runtime;
    Journal().clear();
    // A is valid and comes before the broken B, so an A that had been created or adopted early
    // would show in the journal or the root count. The exception leaves ParseScene before AdoptAll
    // is entered.
    EXPECT_THROW(runtime.AdoptAll(SceneFile::ParseScene("bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B", "components": [{"type": "Nope"}]}]})")),
                 LoadError);
    EXPECT_EQ(runtime.activeScene().rootCount(), 0u);
    EXPECT_TRUE(Journal().empty());
}

TEST(SceneFile, AuthoredEventsCallRegisteredMethodsOnTheirTargetsBeforeCodeListeners) {
    Runtime runtime;
    // The first call names a component and so reaches the Probe on the target; the second names
    // none and reaches the GameObject itself.
    runtime.AdoptAll(SceneFile::ParseScene("events.json", R"({"objects": [
        {"name": "Button", "components": [{"type": "Probe", "fields": {"label": "b", "onPoke": [
            {"target": {"ref": "t", "component": "Probe"}, "method": "Poke"},
            {"target": {"ref": "t"}, "method": "SetActive", "argument": false}]}}]},
        {"name": "Target", "id": "t", "components": [{"type": "Probe", "fields": {"label": "t"}}]}]})"));
    // Root objects keep the order of the file: Button is 0 and Target is 1.
    Probe* button = runtime.activeScene().rootObjects()[0]->GetComponent<Probe>();
    GameObject* target = runtime.activeScene().rootObjects()[1];
    std::vector<std::string> order;
    // The listener records the target's state at the moment it runs, so "inactive" proves that the
    // authored SetActive(false) came first.
    button->onPoke.AddListener([&] { order.push_back(target->activeSelf() ? "active" : "inactive"); });
    // Adopting the scene journalled the creation steps of both probes; they are dropped so that
    // only the effects of the event remain.
    Journal().clear();
    button->onPoke.Invoke();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"t.Poke", "t.Disable"}));
    EXPECT_EQ(order, std::vector<std::string>{"inactive"});
}

TEST(SceneFile, AnEventNamingAMethodTheTargetLacksIsALoadError) {
    EXPECT_NE(LoadErrorOf(R"({"objects": [{"name": "B", "components": [{"type": "Probe", "fields": {"onPoke": [
        {"target": {"ref": "t", "component": "Probe"}, "method": "Explode"}]}}]},
        {"name": "T", "id": "t", "components": [{"type": "Probe"}]}]})").find("field onPoke: the event target Probe has no method \"Explode\""), std::string::npos);
    // An argument the method cannot take is found at load, not when the event runs.
    for (const char* argument : {R"("no")", "1", "[true]"})
        EXPECT_NE(LoadErrorOf(std::string(R"({"objects": [{"name": "B", "components": [{"type": "Probe", "fields": {"onPoke": [
            {"target": {"ref": "t"}, "method": "SetActive", "argument": )") + argument + R"(}]}}]}, {"name": "T", "id": "t"}]})")
                      .find("object B: component Probe: field onPoke: argument: SetActive of GameObject: expected true or false"),
                  std::string::npos)
            << argument;
    // One that reaches a call another way (an animation event) is logged and the call skipped.
    GameObject target("T");
    // The capture has to exist before the two calls, so that it sees the errors they log.
    LogCapture log;
    // Invoking through the type information bypasses the check made at load. Each wrong argument,
    // a string and then a number, logs one error and leaves the object active.
    target.type().FindMethod("SetActive")->invoke(target, Json("no"));
    target.type().FindMethod("SetActive")->invoke(target, Json(7));
    EXPECT_TRUE(target.activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("the call of SetActive on T is skipped: its argument expected true or false"));
}

TEST(SceneFile, DumpWritesFieldsAndReferencesByPath) {
    Runtime runtime;
    auto root = SceneFile::ParseTemplate("dump.json", R"({"name": "Root", "components": [{"type": "Probe", "fields": {"value": 3, "target": {"ref": "c"}}}],
        "children": [{"name": "Child", "id": "c"}]})");
    const OrderedJson dump = SceneFile::Dump(*root);
    EXPECT_EQ(dump["components"][0]["fields"]["value"], 3);
    // The reference is written as a path from the root's name down, not as the id "c" that the
    // source text used.
    EXPECT_EQ(dump["components"][0]["fields"]["target"]["object"], "Root/Child");
}

}  // namespace
