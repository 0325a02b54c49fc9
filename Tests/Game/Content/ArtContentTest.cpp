// The packaged art: every model, material, bottle, effect, customer and animation file loads, and
// each kind holds what the game expects of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "Brewing/Potion.h"
#include "Customers/Client.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Data/Resources.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/Liquid.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/StaticBatch.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/Template.h"
#include "Tests/Game/Content/ArtContent.h"

namespace Kappora {
namespace {

using namespace Engine;
namespace fs = std::filesystem;

// Every file under a content folder with the given extension, as resource paths.
std::vector<std::string> PathsIn(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    const fs::path root = Resources::DefaultRoot();
    if (!fs::exists(root / folder)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || file.size() <= extension.size() || !file.ends_with(extension)) continue;
        std::string path = fs::relative(entry.path(), root).generic_string();
        out.push_back(path.substr(0, path.size() - extension.size()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

class ArtContent : public ::testing::Test {
protected:
    Runtime runtime;
    Resources resources{Resources::DefaultRoot()};

    std::shared_ptr<Template> Load(const std::string& path) {
        resources.ClearLastError();
        auto t = resources.Load<Template>(path);
        EXPECT_TRUE(t) << path << ": " << resources.lastError();
        return t;
    }
};

TEST_F(ArtContent, EveryFileLoads) {
    size_t count = 0;
    for (const char* folder : {"Models", "Bottles", "Effects", "Customers"})
        for (const auto& path : PathsIn(folder, ".template.json")) {
            SCOPED_TRACE(path);
            Load(path);
            ++count;
        }
    for (const char* folder : {"Materials", "Animations"})
        for (const auto& path : PathsIn(folder, ".asset.json")) {
            SCOPED_TRACE(path);
            resources.ClearLastError();
            auto asset = resources.LoadAsset(path, Asset::StaticType());
            EXPECT_TRUE(asset) << path << ": " << resources.lastError();
            if (auto controller = std::dynamic_pointer_cast<AnimatorController>(asset))
                EXPECT_EQ(controller->Validate(), "") << path;
            ++count;
        }
    EXPECT_GT(count, 60u);
}

// Ingredient models: plain art (no game component on the root), standing on their origin,
// about half a unit to 0.8 tall and no wider than a shelf slot.
TEST_F(ArtContent, IngredientModelsAreSizedForTheShelves) {
    const auto names = Art::IngredientNames();
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto t = Load("Models/" + name);
        if (!t) continue;
        GameObject* copy = Instantiate(*t->root());
        EXPECT_EQ(copy->GetComponents<Component>().size(), 2u) << "only the transform and the batching on the root";
        auto* batch = copy->GetComponent<StaticBatch>();
        ASSERT_TRUE(batch) << "the parts are merged to draw as one mesh per material";
        const Art::Bounds b = Art::WorldBounds(*copy);
        EXPECT_GT(b.count, 2) << "built from several parts";
        EXPECT_GE(b.max.y - b.min.y, 0.5f);
        EXPECT_LE(b.max.y - b.min.y, 0.85f);
        EXPECT_NEAR(b.min.y, 0.0f, 0.08f) << "stands on its origin";
        EXPECT_LE(std::max(b.max.x - b.min.x, b.max.z - b.min.z), 0.8f);
        // Every opaque plain part merges (glass and textured parts draw on their own).
        int plain = 0;
        for (MeshRenderer* r : copy->GetComponentsInChildren<MeshRenderer>()) {
            const Material& m = *r->MaterialFor(0);
            plain += !m.transparent() && !m.texture() && !m.unlit();
        }
        runtime.Step(1.0 / 60);
        EXPECT_EQ(batch->mergedRenderers(), plain >= 2 ? plain : 0);
        Destroy(copy);
    }
}

// An opaque closed shape hides its own back faces wherever it is seen from outside, so drawing them
// (a two-sided material) only doubles what the rasteriser sets up and shades for the same picture.
TEST_F(ArtContent, OpaqueClosedPartsAreDrawnOneSided) {
    using Shape = Primitive::Shape;
    size_t closed = 0;
    for (const char* folder : {"Models", "Bottles", "Effects", "Customers"})
        for (const auto& path : PathsIn(folder, ".template.json")) {
            auto t = Load(path);
            if (!t) continue;
            GameObject* copy = Instantiate(*t->root());
            for (MeshRenderer* r : copy->GetComponentsInChildren<MeshRenderer>(true)) {
                const MeshFilter* filter = r->filter();
                if (!filter || !filter->mesh() || !filter->mesh()->materials.empty()) continue;  // a loaded model
                const Shape shape = filter->primitive().primitive;
                if (shape != Shape::Box && shape != Shape::Sphere && shape != Shape::Capsule && shape != Shape::Torus && shape != Shape::Cylinder) continue;
                const Material& m = *r->MaterialFor(0);
                if (m.transparent()) continue;  // glass draws its far side first on purpose
                ++closed;
                EXPECT_FALSE(m.doubleSided()) << path << ": " << r->gameObject().name() << " (material " << m.name() << ")";
            }
            Destroy(copy);
        }
    EXPECT_GT(closed, 100u);
}

// Bottles: the glass carries the potion and the bottle colour, the liquid inside takes both the
// colour and the level the cauldron gives before the first frame.
TEST_F(ArtContent, BottlesShowTheColourAndLevelTheyAreGiven) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto t = Load("Bottles/Potion" + std::to_string(i));
        if (!t) continue;
        GameObject* copy = Instantiate(*t->root());
        auto* potion = copy->GetComponent<Potion>();
        ASSERT_TRUE(potion);
        ASSERT_TRUE(copy->GetComponent<LiquidBottle>());
        ASSERT_TRUE(copy->GetComponent<MeshRenderer>() && copy->GetComponent<MeshRenderer>()->material()->transparent()) << "clear glass";
        const Color wanted{0.1f, 0.7f, 0.4f, 1};
        potion->color(wanted);
        potion->percent(0.8f);
        runtime.Step(1.0 / 60);
        auto* liquid = copy->GetComponentInChildren<LiquidVolume>();
        ASSERT_TRUE(liquid);
        EXPECT_EQ(liquid->liquidColor(), wanted);
        EXPECT_FLOAT_EQ(liquid->level(), 0.8f);
        Destroy(copy);
    }
}

// Effects play once and remove themselves; the game never destroys its copies.
TEST_F(ArtContent, EffectsRemoveThemselvesWhenDone) {
    for (const char* name : {"WaterSplash", "FX_Explosion", "ConfettiExplosion"}) {
        SCOPED_TRACE(name);
        auto t = Load(std::string("Effects/") + name);
        if (!t) continue;
        EXPECT_EQ(t->root()->name(), name) << "the pool finds effects by object name";
        Ref<GameObject> copy(Instantiate(*t->root()));
        runtime.Step(1.0 / 60);
        runtime.Step(1.0 / 60);
        size_t particles = 0;
        for (auto* system : copy->GetComponentsInChildren<ParticleSystem>()) particles += system->particleCount();
        EXPECT_GT(particles, 10u) << "bursts at once";
        for (int frame = 0; frame < 60 * 4 && copy; ++frame) runtime.Step(1.0 / 60);
        EXPECT_FALSE(copy) << "still there after 4 s";
    }
}

// Customers: the game's customer finds the human's animator (not the goose's), hides its wish,
// and the animations answer the parameters it sets.
TEST_F(ArtContent, CustomersAnswerTheirAnimationParameters) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto t = Load("Customers/Customer" + std::to_string(i));
        if (!t) continue;
        GameObject* copy = Instantiate(*t->root());
        auto* client = copy->GetComponent<Client>();
        ASSERT_TRUE(client);
        GameObject* model = Art::Find(*copy, "Model");
        GameObject* goose = Art::Find(*copy, "Goose");
        ASSERT_TRUE(model && goose);
        EXPECT_EQ(client->animator().get(), model->GetComponent<Animator>());
        EXPECT_FALSE(Art::Find(*copy, "Bubble")->activeSelf());
        EXPECT_FALSE(goose->activeSelf());
        ASSERT_TRUE(Art::Find(*copy, "PotionPos"));
        ASSERT_TRUE(Art::Find(*copy, "HeadPivot"));

        // A soft round shadow on the ground under the feet, about as wide as the body, that stays
        // flat while the model sways (it is not below the animated model).
        GameObject* shadow = Art::Find(*copy, "Shadow");
        ASSERT_TRUE(shadow);
        EXPECT_EQ(&shadow->transform().parent()->gameObject(), copy);
        auto* blob = shadow->GetComponent<SpriteRenderer>();
        ASSERT_TRUE(blob && blob->sprite());
        EXPECT_GT(blob->color().a, 0.2f);
        EXPECT_LT(blob->color().r + blob->color().g + blob->color().b, 0.5f) << "dark";
        EXPECT_NEAR(glm::dot(shadow->transform().forward(), Vector3{0, -1, 0}), 1.0f, 1e-3f) << "lying flat, facing up";
        EXPECT_NEAR(shadow->transform().position().y, copy->transform().position().y, 0.05f);
        const float across = blob->sprite()->worldSize().x * shadow->transform().lossyScale().x;
        const Art::Bounds body = Art::WorldBounds(*model);
        EXPECT_GT(across, 0.9f * (body.max.x - body.min.x));
        EXPECT_LT(across, 2.0f * (body.max.x - body.min.x));

        Animator* human = model->GetComponent<Animator>();
        runtime.Step(1.0 / 60);
        EXPECT_EQ(human->currentStateName(), "Walk");
        human->SetBool("Walk", false);
        runtime.Step(1.0 / 60);
        EXPECT_EQ(human->currentStateName(), "Idle");
        human->SetTrigger("Drink");
        runtime.Step(1.0 / 60);
        EXPECT_EQ(human->currentStateName(), "Drink");
        for (int frame = 0; frame < 200; ++frame) runtime.Step(1.0 / 60);
        EXPECT_EQ(human->currentStateName(), "Idle") << "back to standing after drinking";

        goose->SetActive(true);
        Animator* bird = goose->GetComponent<Animator>();
        ASSERT_TRUE(bird);
        bird->SetTrigger("Idle");
        runtime.Step(1.0 / 60);
        EXPECT_EQ(bird->currentStateName(), "Idle");
        bird->SetTrigger("Angry");
        runtime.Step(1.0 / 60);
        EXPECT_EQ(bird->currentStateName(), "Angry");
        Destroy(copy);
    }
}

}  // namespace
}  // namespace Kappora
