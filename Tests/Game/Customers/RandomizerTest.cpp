// Customer looks: hair and mustache share a style index and the hair colour; skin is shared by
// body and head; inactive hair meshes are left alone.
#include "Customers/ClientRandomizer.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Data/Resources.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/Customers/ShopFixture.h"

namespace Kappora::Testing {
namespace {

// A customer with plain materials is put into an otherwise empty runtime, gets its random looks in
// the first frame, and is then checked for parts that must agree with each other. The shop scene
// is not loaded here; the fixture only uses its packaged content and its stepping. One test
// repeats this over 30 seeds, the other empties a colour list in the same scene text. The inactive
// mesh Off stands between H0 and H1, so a style index is not the same as a child index.
constexpr const char* kLooks = R"({"objects": [{"name": "Customer", "components": [{"type": "ClientRandomizer", "fields": {
    "_body": {"ref": "body", "component": "MeshRenderer"}, "_head": {"ref": "head", "component": "MeshRenderer"},
    "_hairs": {"ref": "hairs"}, "_accesories": {"ref": "acc"}, "_mustaches": {"ref": "mustaches"},
    "_skinColor": ["Mats/Skin0", "Mats/Skin1"], "_hairColor": ["Mats/Hair0", "Mats/Hair1", "Mats/Hair2"],
    "_clothesColor": ["Mats/Cloth0", "Mats/Cloth1"]}}],
  "children": [
    {"name": "Body", "id": "body", "components": [{"type": "MeshRenderer", "fields": {"materials": ["Mats/Base", "Mats/Base", "Mats/Base", "Mats/Base"]}}]},
    {"name": "Head", "id": "head", "components": [{"type": "MeshRenderer", "fields": {"materials": ["Mats/Base", "Mats/Base", "Mats/Base"]}}]},
    {"name": "Hairs", "id": "hairs", "children": [
      {"name": "H0", "components": [{"type": "MeshRenderer"}]},
      {"name": "Off", "active": false, "components": [{"type": "MeshRenderer"}]},
      {"name": "H1", "components": [{"type": "MeshRenderer"}]},
      {"name": "H2", "components": [{"type": "MeshRenderer"}]}]},
    {"name": "Acc", "id": "acc"},
    {"name": "Mustaches", "id": "mustaches", "children": [
      {"name": "M0", "components": [{"type": "MeshRenderer"}]},
      {"name": "M1", "components": [{"type": "MeshRenderer"}]}]}]}]})";

class RandomizerTest : public ShopFixture {
protected:
    // The materials have to be written and installed here, because these tests never call Load,
    // which would otherwise install the content.
    RandomizerTest() {
        for (const char* name : {"Skin0", "Skin1", "Hair0", "Hair1", "Hair2", "Cloth0", "Cloth1", "Base"})
            content.Write(std::string("Mats/") + name + ".asset.json", R"({"type": "Material", "fields": {"color": "#808080"}})");
        content.Install();
    }
    // Materials are compared as pointers, so the checks depend on a repeated load of one path
    // giving the same object.
    std::shared_ptr<Engine::Material> Mat(const std::string& name) { return Engine::Resources::Current().Load<Engine::Material>("Mats/" + name); }
};

TEST_F(RandomizerTest, LooksAreConsistentForEveryDraw) {
    int mustaches = 0;
    for (int seed = 0; seed < 30; ++seed) {
        // A fixed seed for each round makes a failing look repeatable by its number.
        Engine::Random::Seed(seed);
        runtime.AdoptAll(Engine::SceneFile::ParseScene("looks.scene.json", kLooks));
        Engine::GameObject* root = runtime.activeScene().rootObjects().back();
        Frames(1);
        auto* looks = root->GetComponent<ClientRandomizer>();
        const auto hair = Mat("Hair" + std::to_string(looks->hairColorIndex()));
        Engine::Transform& t = root->transform();

        int styleShown = -1, shownCount = 0;
        // The active hairs in order, without Off: style 1 is H1, although that is the third child.
        const char* styles[] = {"Hairs/H0", "Hairs/H1", "Hairs/H2"};
        for (int i = 0; i < 3; ++i) {
            Engine::GameObject& mesh = t.Find(styles[i])->gameObject();
            if (!mesh.activeSelf()) continue;
            ++shownCount;
            styleShown = i;
            EXPECT_EQ(mesh.GetComponent<Engine::MeshRenderer>()->material(), hair);
        }
        EXPECT_EQ(shownCount, 1) << "seed " << seed;
        Engine::GameObject& off = t.Find("Hairs/Off")->gameObject();
        EXPECT_FALSE(off.activeSelf());
        EXPECT_FALSE(off.GetComponent<Engine::MeshRenderer>()->material());  // neither chosen nor recoloured

        Engine::GameObject& mustacheNode = t.Find("Mustaches")->gameObject();
        if (mustacheNode.activeSelf()) {
            ++mustaches;
            for (int i = 0; i < 2; ++i) {
                Engine::GameObject& m = t.Find("Mustaches/M" + std::to_string(i))->gameObject();
                // There are three hair styles but two mustaches, so with style 2 both meshes are
                // off even while their parent is active.
                EXPECT_EQ(m.activeSelf(), i == styleShown) << "seed " << seed;
                if (m.activeSelf()) EXPECT_EQ(m.GetComponent<Engine::MeshRenderer>()->material(), hair);
            }
        }
        // Slot numbers differ between the two meshes: skin is slot 1 on the body and slot 0 on the
        // head, and hair is slot 1 on the head.
        const auto& body = t.Find("Body")->gameObject().GetComponent<Engine::MeshRenderer>()->materials();
        const auto& head = t.Find("Head")->gameObject().GetComponent<Engine::MeshRenderer>()->materials();
        EXPECT_EQ(body[1], head[0]);  // skin
        EXPECT_EQ(head[1], hair);
        EXPECT_EQ(body[2], Mat("Base"));  // left as authored
        EXPECT_TRUE(body[1] == Mat("Skin0") || body[1] == Mat("Skin1"));
        // Removed before the next seed, so customers do not pile up in the scene.
        Engine::Destroy(root);
        Frames(1);
    }
    // Between 4 and 26 of the 30 customers must have the mustache node active; a draw that is
    // stuck on or off fails.
    EXPECT_GT(mustaches, 3);
    EXPECT_LT(mustaches, 27);
}

TEST_F(RandomizerTest, AMissingColourListIsReportedAndTheLooksStayAsAuthored) {
    std::string scene = kLooks;
    // 42 is the length of the text searched for, so the two have to change together. If the text
    // were not found, replace would throw.
    scene.replace(scene.find(R"("_skinColor": ["Mats/Skin0", "Mats/Skin1"])"), 42, R"("_skinColor": [])");
    Engine::LogCapture log;
    runtime.AdoptAll(Engine::SceneFile::ParseScene("looks.scene.json", scene));
    Frames(1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(runtime.activeScene().rootObjects().back()->transform().Find("Hairs/H2")->gameObject().activeSelf());
}

}  // namespace
}  // namespace Kappora::Testing
