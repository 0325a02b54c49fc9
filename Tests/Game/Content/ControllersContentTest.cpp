// Every animator controller packaged with the game names only states and parameters it has.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "Engine/Animation/AnimationClip.h"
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

// The animator leaves a value where the last clip put it, so a state that does not set what
// another state moves would keep that state's pose (a waiting customer's lean in its walk).
TEST(PackagedControllers, TheCustomerStatesEachSetEveryValueAnyOfThemMoves) {
    Engine::Runtime runtime;
    Engine::Resources resources(Engine::Resources::DefaultRoot());
    auto controller = resources.Load<Engine::AnimatorController>("Animations/Customer");
    ASSERT_TRUE(controller);
    std::map<std::string, std::set<std::pair<std::string, int>>> set;
    std::set<std::pair<std::string, int>> moved;
    for (const auto& state : controller->states) {
        ASSERT_TRUE(state.clip) << state.name;
        for (const auto& track : state.clip->tracks) {
            const std::pair<std::string, int> value{track.path, static_cast<int>(track.property)};
            set[state.name].insert(value);
            moved.insert(value);
        }
    }
    for (const auto& [state, values] : set)
        for (const auto& value : moved) EXPECT_TRUE(values.count(value)) << state << " leaves " << value.first << " property " << value.second;
}

// Waiting customers sway from side to side and breathe: the idle clip loops, the body leans a
// few degrees each way and rises and falls a little.
TEST(PackagedControllers, TheCustomersIdleSwaysAndBreathes) {
    Engine::Runtime runtime;
    Engine::Resources resources(Engine::Resources::DefaultRoot());
    auto clip = resources.Load<Engine::AnimationClip>("Animations/CustomerIdle");
    ASSERT_TRUE(clip);
    clip->Prepare();
    EXPECT_TRUE(clip->loop);
    const auto range = [&](const std::string& path, Engine::AnimatedProperty property) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& track : clip->tracks)
            if (track.path == path && track.property == property)
                for (float t = 0; t <= clip->duration(); t += 0.02f) {
                    lo = std::min(lo, track.curve.Evaluate(t));
                    hi = std::max(hi, track.curve.Evaluate(t));
                }
        return std::pair{lo, hi};
    };
    const auto [leftLean, rightLean] = range("Rig", Engine::AnimatedProperty::LocalEulerAnglesZ);
    EXPECT_LE(leftLean, -2.0f);
    EXPECT_GE(rightLean, 2.0f);
    EXPECT_LE(rightLean, 6.0f) << "a sway, not a fall";
    const auto [low, high] = range("Rig", Engine::AnimatedProperty::LocalPositionY);
    EXPECT_GE(high - low, 0.025f);
    EXPECT_LE(high - low, 0.08f);
    const auto [first, last] = std::pair{clip->tracks.front().curve.Evaluate(0), clip->tracks.front().curve.Evaluate(clip->duration())};
    EXPECT_NEAR(first, last, 1e-4f) << "seamless loop";
}

}  // namespace

