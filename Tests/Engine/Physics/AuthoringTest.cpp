/*
 * Checks how physics components are read from scene text. One test loads a valid scene and
 * confirms the result with getters and a raycast, one expects a LoadError for bad fields, and one
 * calls the LayerMask codec directly. No simulation step is run, so the positions are the ones
 * written in the scene.
 */
#include <gtest/gtest.h>

#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"

using namespace Engine;

namespace {

TEST(PhysicsAuthoring, CollidersAndBodiesAreReadFromSceneFiles) {
    Runtime runtime;
    runtime.AdoptAll(SceneFile::ParseScene("Shop.scene.json", R"({"objects": [
        {"name": "Surface", "layer": 8, "transform": {"position": [0, 0, 5]},
         "components": [
            {"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 3, "direction": "Z"}},
            {"type": "Rigidbody", "fields": {"useGravity": false, "maxAngularVelocity": 30, "angularDrag": 1,
                                             "constraints": ["FreezePosition", "FreezeRotationX", "FreezeRotationY"]}}]}]})"));
    GameObject* surface = runtime.activeScene().rootObjects()[0];
    auto* body = surface->GetComponent<Rigidbody>();
    // The names in the list are combined with OR into one set of flags.
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX |
                                       RigidbodyConstraints::FreezeRotationY);
    EXPECT_FLOAT_EQ(body->maxAngularVelocity(), 30);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, 10, LayerMask::GetMask({8})));
    EXPECT_EQ(hit.rigidbody(), body);
    // The near end is at 5 - 3 / 2 = 3.5. Had the direction been ignored, an upright capsule of
    // radius 0.25 would be hit at 4.75.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);  // a capsule 3 long along Z, centred at 5
}

TEST(PhysicsAuthoring, BadValuesStopTheLoadNamingTheField) {
    Runtime runtime;
    // An unknown constraint name, a direction that is not an axis, and a size with two numbers
    // instead of three.
    const char* cases[] = {
        R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "fields": {"constraints": ["FreezeSideways"]}}]}]})",
        R"({"objects": [{"name": "A", "components": [{"type": "CapsuleCollider", "fields": {"direction": "W"}}]}]})",
        R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "fields": {"size": [1, 2]}}]}]})",
    };
    for (const char* text : cases) {
        try {
            SceneFile::ParseScene("Bad.scene.json", text);
            // Reached only if parsing did not throw. ADD_FAILURE records this and lets the
            // remaining cases run.
            ADD_FAILURE() << text;
        } catch (const LoadError& e) {
            // The message must lead an author to the mistake, so it has to hold both the file name
            // and the field name.
            const std::string message = e.what();
            EXPECT_NE(message.find("Bad.scene.json"), std::string::npos) << message;
            EXPECT_TRUE(message.find("constraints") != std::string::npos || message.find("direction") != std::string::npos ||
                        message.find("size") != std::string::npos)
                << message;
        }
    }
}

TEST(PhysicsAuthoring, LayerMasksAreWrittenAsBitsOrAsLayerLists) {
    LayerMask mask;
    // Read() needs a LoadContext, but a mask has no references or assets to resolve, so both
    // overrides do nothing.
    struct Context final : LoadContext {
        void DeferReference(const Json&, const TypeInfo&, std::function<void(Object*)>) override {}
        std::shared_ptr<Object> LoadAsset(const std::string&, const TypeInfo&) override { return nullptr; }
    } context;
    // Bits 0 and 8 give 1 + 256 = 257, which is 0x101.
    FieldCodec<LayerMask>::Read(Json::parse("[0, 8]"), mask, context);
    EXPECT_EQ(mask.value, 0x101);
    // A plain number is taken as the bits themselves, and -1 has all of them set.
    FieldCodec<LayerMask>::Read(Json(-1), mask, context);
    EXPECT_EQ(mask.value, LayerMask::Everything);
    // Layers run from 0 to 31, one for each bit of the mask, so 32 is the first one refused.
    EXPECT_THROW(FieldCodec<LayerMask>::Read(Json::parse("[32]"), mask, context), FieldError);
}

}  // namespace
