#pragma once
// The main scene loaded as the program loads it, over an in-memory store and the packaged
// resources, for the scene content and preview tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Brewing/Book.h"
#include "Brewing/Cauldron.h"
#include "Brewing/Effect.h"
#include "Engine/Render/Sprite.h"
#include "Brewing/FxHandler.h"
#include "Brewing/ItemsHandler.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Framework/CoinModule.h"
#include "Framework/DataManager.h"
#include "Framework/Game.h"
#include "Framework/ResourcesManager.h"
#include "GameUtils/KPManager.h"
#include "Player/Cam.h"
#include "Player/Player.h"

namespace Kappora::SceneContent {

constexpr int SelectLayer = 8;  // the layer of everything the player can select

inline std::filesystem::path ScenePath() { return Engine::Resources::DefaultRoot().parent_path() / "Scenes" / "Main.scene.json"; }

// What keeps a first level from being won, one message each: a customer orders three effects
// drawn from those unlocked at level 1, and only starter ingredients are owned at first.
inline std::vector<std::string> LevelOneProblems(const std::vector<std::shared_ptr<Effect>>& effects,
                                                 const std::vector<std::shared_ptr<Effect>>& onStarters) {
    std::vector<std::string> problems;
    std::vector<std::shared_ptr<Effect>> levelOne;
    for (const auto& e : effects)
        if (e && e->lvl <= 1) levelOne.push_back(e);
    if (levelOne.empty()) {
        problems.push_back("no effect is unlocked at level 1 (every effect's lvl is above 1): a customer could never be satisfied");
        return problems;
    }
    for (const auto& wanted : levelOne)
        if (std::none_of(onStarters.begin(), onStarters.end(), [&](const auto& e) { return e && e->Equals(*wanted); }))
            problems.push_back("the level-1 effect " + (wanted->sprite ? wanted->sprite->path() : std::string("without an icon")) +
                               " is on no starter ingredient: an order asking for it loses a star");
    return problems;
}

class Fixture : public ::testing::Test {
protected:
    Fixture() : _store(Engine::Store::InMemory()) { Engine::Store::Current(_store.get()); }
    ~Fixture() override { Engine::Store::Current(nullptr); }

    // Parses the scene file and adopts its root objects, which runs their creation steps.
    void Load() {
        std::ifstream in(ScenePath());
        ASSERT_TRUE(in) << ScenePath();
        std::stringstream text;
        text << in.rdbuf();
        try {
            runtime.AdoptAll(Engine::SceneFile::ParseScene(ScenePath().string(), text.str()));
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.Step(1.0 / 60);
    }
    template <typename T>
    T* Find() {
        for (auto* root : runtime.activeScene().rootObjects())
            if (T* found = root->GetComponentInChildren<T>(true)) return found;
        return nullptr;
    }
    template <typename T>
    int Count() {
        int n = 0;
        for (auto* root : runtime.activeScene().rootObjects()) n += static_cast<int>(root->GetComponentsInChildren<T>(true).size());
        return n;
    }
    std::map<std::string, int> CountCentralTypes() {
        return {{"Game", Count<Game>()},
                {"DataManager", Count<DataManager>()},
                {"ResourcesManager", Count<ResourcesManager>()},
                {"Player", Count<Player>()},
                {"Cam", Count<Cam>()},
                {"CoinModule", Count<CoinModule>()},
                {"ItemsHandler", Count<ItemsHandler>()},
                {"Cauldron", Count<Cauldron>()},
                {"Book", Count<Book>()},
                {"FxHandler", Count<FxHandler>()},
                {"KPManager", GameUtils::KPManager::instance ? 1 : 0}};  // moved out of the scene to survive loads
    }

    std::unique_ptr<Engine::Store> _store;
    Engine::Resources resources{Engine::Resources::DefaultRoot()};
    Engine::Runtime runtime;
};

}  // namespace Kappora::SceneContent
