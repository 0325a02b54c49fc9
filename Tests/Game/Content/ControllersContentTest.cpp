// Every animator controller packaged with the game names only states and parameters it has.
#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/Animation/AnimatorController.h"
#include "Engine/Data/Resources.h"
#include "Engine/Scene/Runtime.h"

namespace {

TEST(PackagedControllers, EveryTransitionLeadsBetweenKnownStatesOnKnownParameters) {
    Engine::Runtime runtime;
    Engine::Resources resources(Engine::Resources::DefaultRoot());
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources.root())) {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || !file.ends_with(".asset.json")) continue;
        std::string path = std::filesystem::relative(entry.path(), resources.root()).generic_string();
        path.resize(path.size() - std::string(".asset.json").size());
        // Only controllers load as one; every other data asset gives nothing here.
        auto controller = resources.Load<Engine::AnimatorController>(path);
        if (!controller) continue;
        EXPECT_EQ(controller->Validate(), "") << path;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
