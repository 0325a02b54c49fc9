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
#include "Engine/UI/Image.h"
#include "Engine/UI/TextAnchor.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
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

inline std::string PathOf(const Engine::GameObject& object) {
    std::string path = object.name();
    for (const Engine::Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

// Every text shown below root whose laid-out block is larger than its box (half a canvas unit of
// slack for rounding), or whose box reaches out of a screen of the given size in pixels (none:
// the screen is not checked), named by its path.
inline std::vector<std::string> TextsOutOfTheirBoxes(Engine::GameObject& root, int screenWidth = 0, int screenHeight = 0) {
    std::vector<std::string> out;
    for (Engine::Text* text : root.GetComponentsInChildren<Engine::Text>()) {
        if (!text->gameObject().activeInHierarchy() || text->text().empty()) continue;
        const auto* rect = text->gameObject().GetComponent<Engine::RectTransform>();
        if (!rect) continue;
        const std::string name = PathOf(text->gameObject()) + " \"" + text->text() + "\"";
        const Engine::Vector2 box{rect->rect().width, rect->rect().height};
        const Engine::Vector2 block = text->preferredSize();
        if (block.x > box.x + 0.5f || block.y > box.y + 0.5f)
            out.push_back(name + ": " + std::to_string(block.x) + " x " + std::to_string(block.y) + " in " + std::to_string(box.x) + " x " +
                          std::to_string(box.y));
        // The lines as drawn (the block placed in the box by the alignment) stay within the picture
        // they are written on, when the label sits on one (a banner, a button, a badge).
        const Engine::Rect onScreen = rect->screenRect();
        const auto* backing = text->transform().parent() ? text->transform().parent()->gameObject().GetComponent<Engine::RectTransform>() : nullptr;
        if (backing && backing->gameObject().GetComponent<Engine::Image>() && box.x > 0) {
            const float pixels = onScreen.width / box.x;
            const Engine::Vector2 drawn = block * pixels;
            const Engine::Vector2 f = Engine::AnchorFraction(text->alignment());
            const float left = onScreen.x + (onScreen.width - drawn.x) * f.x;
            const float top = onScreen.y + onScreen.height - (onScreen.height - drawn.y) * f.y;
            const Engine::Rect under = backing->screenRect();
            if (left < under.x - 1 || top - drawn.y < under.y - 1 || left + drawn.x > under.x + under.width + 1 || top > under.y + under.height + 1)
                out.push_back(name + ": its lines run over the picture they are written on, " + PathOf(backing->gameObject()));
        }
        if (screenWidth <= 0) continue;
        if (onScreen.x < -1 || onScreen.y < -1 || onScreen.x + onScreen.width > screenWidth + 1 || onScreen.y + onScreen.height > screenHeight + 1)
            out.push_back(name + ": its box (" + std::to_string(onScreen.x) + ", " + std::to_string(onScreen.y) + ", " +
                          std::to_string(onScreen.width) + " x " + std::to_string(onScreen.height) + ") leaves the " +
                          std::to_string(screenWidth) + " x " + std::to_string(screenHeight) + " screen");
    }
    return out;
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
