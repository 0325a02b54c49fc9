// The packaged art: every model, material, bottle, effect, customer and animation file loads, and
// each kind holds what the game expects of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "Brewing/Potion.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Data/Resources.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/Liquid.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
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
        EXPECT_EQ(copy->GetComponents<Component>().size(), 1u) << "only the transform on the root";
        const Art::Bounds b = Art::WorldBounds(*copy);
        EXPECT_GT(b.count, 2) << "built from several parts";
        EXPECT_GE(b.max.y - b.min.y, 0.5f);
        EXPECT_LE(b.max.y - b.min.y, 0.85f);
        EXPECT_NEAR(b.min.y, 0.0f, 0.08f) << "stands on its origin";
        EXPECT_LE(std::max(b.max.x - b.min.x, b.max.z - b.min.z), 0.8f);
        Destroy(copy);
    }
}

}  // namespace
}  // namespace Kappora
