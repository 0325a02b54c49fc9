// Render components written in scene files: primitives, material slots, sprites and liquids.
#include <gtest/gtest.h>

#include "Engine/Data/Resources.h"
#include "Engine/Render/Liquid.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/SceneFile.h"
#include "Tests/Engine/Data/TempDirectory.h"

namespace Engine {
namespace {

TEST(Authoring, ASceneNamesPrimitivesMaterialSlotsAndLiquids) {
    Testing::TempDirectory dir;
    dir.Write("Materials/Skin.asset.json", R"({"type": "Material", "fields": {"color": "#e8b48a"}})");
    dir.Write("Materials/Cloth.asset.json", R"({"type": "Material", "fields": {"color": "#3a6ea5", "flatShading": true}})");
    // ParseScene is not handed this object, yet the scene names materials by path, so it has to be
    // alive before the parse and until the checks are done.
    Resources resources(dir.path());
    auto roots = SceneFile::ParseScene("Shop.scene.json", R"({"objects": [
        {"name": "Body", "components": [
            {"type": "MeshFilter", "fields": {"mesh": {"primitive": "Capsule", "radius": 0.3, "height": 1.6, "segments": 10}}},
            {"type": "MeshRenderer", "fields": {"materials": ["Materials/Cloth", "Materials/Skin", null, "Materials/Cloth"]}}]},
        {"name": "Bottle", "components": [{"type": "LiquidBottle", "fields": {"color": [1, 0, 0]}}], "children": [
            {"name": "Liquid", "components": [{"type": "LiquidVolume", "fields": {"level": 0.7, "wobble": 0.1}}]}]}]})");
    ASSERT_EQ(roots.size(), 2u);
    const auto* filter = roots[0]->GetComponent<MeshFilter>();
    EXPECT_EQ(filter->primitive().primitive, Primitive::Shape::Capsule);
    // The capsule is centred on its origin, so a height of 1.6 puts its top at 0.8.
    EXPECT_NEAR(filter->mesh()->boundsMax().y, 0.8f, 1e-4f);
    const auto* renderer = roots[0]->GetComponent<MeshRenderer>();
    ASSERT_EQ(renderer->materials().size(), 4u);
    // Two slots naming the same path share one material object, so a change to it shows in both.
    EXPECT_EQ(renderer->materials()[0], renderer->materials()[3]);
    EXPECT_TRUE(renderer->materials()[0]->flatShading());
    // The null keeps its place in the list; dropping it would shift Cloth from slot 3 to slot 2.
    EXPECT_EQ(renderer->MaterialFor(2), Material::Default());  // an empty slot falls back
    const auto* liquid = roots[1]->children()[0]->GetComponent<LiquidVolume>();
    EXPECT_FLOAT_EQ(liquid->level(), 0.7f);
    EXPECT_FLOAT_EQ(liquid->wobble(), 0.1f);
}

TEST(Authoring, MistakesNameTheObjectAndField) {
    Testing::TempDirectory dir;
    Resources resources(dir.path());
    // In order: an unknown shape, a value of the wrong type, an unknown key and a model that does
    // not exist.
    const struct {
        const char* fields;
        const char* expected;
    } cases[] = {
        {R"({"mesh": {"primitive": "Teapot"}})", "Teapot"},
        {R"({"mesh": {"radius": "big"}})", "radius"},
        {R"({"mesh": {"sides": 6}})", "sides"},
        {R"({"model": "Models/Missing"})", "Models/Missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // The wrapper is a valid scene, so whatever is reported comes from the fields under test.
        const std::string text = std::string(R"({"objects": [{"name": "Jar", "components": [{"type": "MeshFilter", "fields": )") + c.fields + "}]}]}";
        try {
            SceneFile::ParseScene("Shop.scene.json", text);
            ADD_FAILURE() << "no error";
        } catch (const LoadError& e) {
            // The message has to lead an author to the place: the object's name as well as the
            // offending word. An exception of another type is not caught here and fails the test.
            const std::string message = e.what();
            EXPECT_NE(message.find("Jar"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace Engine
