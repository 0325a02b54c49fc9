/*
 * Builds a game that tests can step frame by frame without a window. The fixture makes a fresh
 * in-memory store current, writes the maps to a temporary directory and owns a runtime; Load
 * parses scene text into that runtime and Frames advances it. Nothing is loaded until a test calls
 * Load, so preferences can be set beforehand. The game() and services() accessors need a loaded
 * scene.
 */
#pragma once
// A small headless game scene: services root, state machine with its menus, progress data, map
// loader, coin store, player and camera holder; an in-memory store and packaged maps on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Framework/CoinModule.h"
#include "Framework/DataManager.h"
#include "Framework/Game.h"
#include "Framework/ResourcesManager.h"
#include "GameUtils/KPManager.h"

namespace Kappora::Testing {

// Each "ref" names the "id" of a child, not its "name". The value of numberMaps has to match the
// five files written by PackagedMaps; with ignoreFirstMapRandom at 2, random choices come from
// Map2 to Map4.
inline const char* kGameScene = R"({"objects": [
  {"name": "Services", "components": [{"type": "KPManager"}],
   "children": [{"name": "ServicesData", "components": [{"type": "KPDataManager"}]}]},
  {"name": "Data", "components": [{"type": "DataManager"},
     {"type": "ResourcesManager", "fields": {"numberMaps": 5, "ignoreFirstMapRandom": 2}},
     {"type": "CoinModule"}]},
  {"name": "Game", "components": [{"type": "Game", "fields": {
      "menuHome": {"ref": "home"}, "menuGame": {"ref": "game"}, "menuLose": {"ref": "lose"},
      "menuWin": {"ref": "win"}, "menuItemPicker": {"ref": "picker"}, "menuShop": {"ref": "shop"},
      "menuComplete": {"ref": "complete"}, "tutorial": {"ref": "tuto"}}}],
   "children": [
     {"name": "MenuHome", "id": "home", "components": [{"type": "MenuHome"}]},
     {"name": "MenuGame", "id": "game", "components": [{"type": "MenuGame"}]},
     {"name": "MenuLose", "id": "lose", "components": [{"type": "MenuLose"}]},
     {"name": "MenuWin", "id": "win", "components": [{"type": "MenuWin"}]},
     {"name": "MenuItemPicker", "id": "picker", "components": [{"type": "MenuItemPicker"}]},
     {"name": "MenuShop", "id": "shop", "components": [{"type": "MenuShop"}]},
     {"name": "MenuComplete", "id": "complete", "components": [{"type": "MenuComplete"}]},
     {"name": "MenuTutorial", "id": "tuto", "components": [{"type": "MenuTutorial"}]}]},
  {"name": "Player", "components": [{"type": "Player"}],
   "children": [{"name": "Camera", "components": [{"type": "Cam"}]}]}
]})";

// Five packaged maps, Maps/Map0 .. Maps/Map4, each a root named after itself carrying a Map.
class PackagedMaps {
public:
    // The process id in the directory name keeps test programs running at the same time from
    // sharing or deleting each other's maps.
    PackagedMaps() : _root(std::filesystem::temp_directory_path() / ("kappora_maps_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_root / "Maps");
        for (int i = 0; i < 5; ++i) {
            // The stream is a temporary, so each file is flushed and closed at the end of the
            // statement, before Resources is built on the directory.
            std::ofstream(_root / "Maps" / ("Map" + std::to_string(i) + ".template.json"))
                << R"({"name": "Map)" << i << R"(", "components": [{"type": "Map"}]})";
        }
        _resources = std::make_unique<Engine::Resources>(_root);
    }
    // The resources go first, while their directory still exists.
    ~PackagedMaps() {
        _resources.reset();
        std::filesystem::remove_all(_root);
    }
    const std::filesystem::path& root() const { return _root; }

private:
    std::filesystem::path _root;
    std::unique_ptr<Engine::Resources> _resources;
};

class GameFixture : public ::testing::Test {
protected:
    GameFixture() : _store(Engine::Store::InMemory()) { Engine::Store::Current(_store.get()); }
    // Runs before the members are destroyed, so the current store never points at a dead object.
    ~GameFixture() override { Engine::Store::Current(nullptr); }

    void Load(const char* scene = kGameScene) { runtime.AdoptAll(Engine::SceneFile::ParseScene("test.scene.json", scene)); }
    // One frame is 1/60 s of real time, so 40 frames make about 0.67 s.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.Step(1.0 / 60);
    }
    Engine::Store& store() { return *_store; }
    Game& game() { return *KPBehaviour::GAME; }
    GameUtils::KPManager& services() { return *GameUtils::KPManager::instance; }

    // Members are destroyed in reverse order: the runtime goes first, while the maps and the store
    // still exist. Keep it declared last.
    std::unique_ptr<Engine::Store> _store;
    PackagedMaps maps;
    Engine::Runtime runtime;
};

}  // namespace Kappora::Testing
