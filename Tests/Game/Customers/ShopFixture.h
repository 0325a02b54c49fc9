/*
 * ShopContent writes the packaged files to disk, ShopScene builds the scene text that refers to
 * them, and ShopFixture joins the two and drives the game. Load installs the content, adopts the
 * parsed scene and runs one frame; the accessors for the game, the player and the queue work only
 * after that. Time passes only when a test steps it, at 60 frames a second, so the moments checked
 * in the tests are repeatable. A test that needs different content writes it before calling Load.
 */
#pragma once
// A small headless shop for the customer, player, menu and whole-level tests: the services root,
// the state machine with every screen, progress data, map loader, coins, the ingredient registry
// with four effects, the effects pool, the player with its camera, and one packaged map whose
// queue path runs 10 units along x with the counter at 0.5 and a removal point at 0.9 for
// leaving customers. Packaged content is written to a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Customers/Client.h"
#include "Customers/ClientHandler.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Screen.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/Store.h"
#include "Engine/Input/PointerInput.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Engine/Spline/SplineFollower.h"
#include "Framework/DataManager.h"
#include "Framework/Game.h"
#include "Framework/Map.h"
#include "Player/Player.h"

namespace Kappora::Testing {

// The packaged content every fixture uses. Extra files can be added before the first load.
class ShopContent {
public:
    // The process id keeps test programs running at the same time apart, and the serial number
    // keeps fixtures within one process apart.
    ShopContent() : _root(std::filesystem::temp_directory_path() / ("kappora_shop_" + std::to_string(::getpid()) + "_" + std::to_string(++Serial()))) {
        // A test can write the same path again before Load to move the counter, as the queue test
        // does with 0.2.
        Write("Maps/Map0.template.json", MapWithCounter(0.5));
        Write("Customers/Client.template.json", kClient);
        Write("Anims/Customer.asset.json", kCustomerAnim);
        Write("Anims/Goose.asset.json", kGooseAnim);
        Write("Fx/ConfettiExplosion.template.json", R"({"name": "ConfettiExplosion"})");
        // The pre-mix countdown: one second, then its end starts the stirring.
        Write("Anims/Countdown.asset.json", R"({"type": "AnimationClip", "fields": {"length": 1, "events": [{"time": 1, "method": "StartMix"}]}})");
        Write("Anims/Counter.asset.json", R"({"type": "AnimatorController", "fields": {"states": [{"name": "Count", "clip": "Anims/Countdown"}]}})");
        // Each row holds the file name, the effect type and the status. The three Intelligence
        // rows cover every status, for the tests of the head's scale.
        const char* effects[][3] = {{"ForcePos", "Force", "Positive"},
                                    {"SlimNeg", "Slim", "Negative"},
                                    {"AgilityNone", "Agility", "None"},
                                    {"IntelPos", "Intelligence", "Positive"},
                                    {"IntelNeg", "Intelligence", "Negative"},
                                    {"IntelNone", "Intelligence", "None"},
                                    {"VitalityLate", "Vitality", "Positive"}};
        for (auto& e : effects) {
            // VitalityLate alone asks for level 3, so a new game at level 1 has one effect that
            // must never be wished for.
            const int level = std::string(e[0]) == "VitalityLate" ? 3 : 1;
            // The row for ForcePos becomes an Effect with type Force, status Positive and lvl 1.
            Write(std::string("Effects/") + e[0] + ".asset.json",
                  std::string(R"({"type": "Effect", "fields": {"type": ")") + e[1] + R"(", "status": ")" + e[2] +
                      R"(", "lvl": )" + std::to_string(level) + "}}");
        }
    }
    ~ShopContent() {
        // Released before the folder is deleted, so the resources do not outlive the files they
        // read from.
        _resources.reset();
        std::filesystem::remove_all(_root);
    }
    // Creates the folders on the way and replaces an existing file. The stream is a temporary that
    // closes at the end of its statement, so the file is complete when Write returns.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((_root / path).parent_path());
        std::ofstream(_root / path) << text;
    }
    // Has to run before anything is loaded by path. Calling it again replaces the earlier
    // Resources with a new one on the same folder.
    void Install() { _resources = std::make_unique<Engine::Resources>(_root); }

    // The map whose queue path has its counter at `counter`.
    static std::string MapWithCounter(double counter) {
        // Works on a copy, since the template is constant. The search is case-sensitive and passes
        // over the trigger's name Counter to reach the placeholder, whose 7 letters are replaced;
        // 0.2 goes in as 0.200000.
        std::string map = kMap;
        return map.replace(map.find("COUNTER"), 7, std::to_string(counter));
    }
    // Not valid JSON until MapWithCounter has filled in the position. The order of the groups
    // matters: Waiting is 0 and Leaving is 1, the index ClientTest expects of a leaving customer.
    // The removal trigger calls DestroyFollower on the queue object itself, which takes the oldest
    // customer and not necessarily the one that crossed.
    static constexpr const char* kMap = R"({"name": "Map0", "components": [{"type": "Map"}], "children": [
      {"name": "Queue", "id": "queue", "components": [
        {"type": "SplinePath", "fields": {"points": [[0, 0, 10], [10, 0, 10]], "triggerGroups": [
          {"name": "Waiting", "triggers": [{"name": "Counter", "position": COUNTER}]},
          {"name": "Leaving", "triggers": [{"name": "Remove", "position": 0.9,
             "onCross": [{"target": {"ref": "queue", "component": "ClientHandler"}, "method": "DestroyFollower"}]}]}]}},
        {"type": "ClientHandler", "fields": {"pfsClient": [{"template": "Customers/Client"}]}}]}]})";

    // The ids tie the component fields to the children, while the tests find the same children by
    // name, so renaming one breaks paths such as Model/Hand. The speed of 2 on the 10-unit path
    // moves a customer 0.2 of the path each second, and the waits in the tests are chosen for
    // that. The goose is inactive until a failed potion needs it.
    static constexpr const char* kClient = R"({"name": "Client", "components": [
        {"type": "Client", "fields": {"_uiEffectContent": {"ref": "bubble"},
          "_icons": [{"ref": "icon0", "component": "UIEffect"}, {"ref": "icon1", "component": "UIEffect"}, {"ref": "icon2", "component": "UIEffect"}],
          "_model": {"ref": "model"}, "_gooseModel": {"ref": "goose"}, "_potionPos": {"ref": "hand"}, "_intelligenceToScale": {"ref": "head"}}},
        {"type": "SplineFollower", "fields": {"followSpeed": 2}}],
      "children": [
        {"name": "Model", "id": "model", "components": [{"type": "Animator", "fields": {"controller": "Anims/Customer"}}],
         "children": [{"name": "Head", "id": "head"}, {"name": "Hand", "id": "hand"}]},
        {"name": "Goose", "id": "goose", "active": false, "components": [{"type": "Animator", "fields": {"controller": "Anims/Goose"}}]},
        {"name": "Bubble", "id": "bubble", "children": [
          {"name": "Icon0", "id": "icon0", "components": [{"type": "UIEffect", "fields": {"iEffect": {"ref": "img0", "component": "Image"}, "iNegative": {"ref": "neg0"}, "iPositive": {"ref": "pos0"}}}],
           "children": [{"name": "Img", "id": "img0", "components": [{"type": "Image"}]}, {"name": "Neg", "id": "neg0"}, {"name": "Pos", "id": "pos0"}]},
          {"name": "Icon1", "id": "icon1", "components": [{"type": "UIEffect", "fields": {"iEffect": {"ref": "img1", "component": "Image"}, "iNegative": {"ref": "neg1"}, "iPositive": {"ref": "pos1"}}}],
           "children": [{"name": "Img", "id": "img1", "components": [{"type": "Image"}]}, {"name": "Neg", "id": "neg1"}, {"name": "Pos", "id": "pos1"}]},
          {"name": "Icon2", "id": "icon2", "components": [{"type": "UIEffect", "fields": {"iEffect": {"ref": "img2", "component": "Image"}, "iNegative": {"ref": "neg2"}, "iPositive": {"ref": "pos2"}}}],
           "children": [{"name": "Img", "id": "img2", "components": [{"type": "Image"}]}, {"name": "Neg", "id": "neg2"}, {"name": "Pos", "id": "pos2"}]}]}]})";

    // Walk is a Bool that switches both ways, Drink a trigger that works from any state. No
    // transition leads out of Drinking, so after the hand-over a test reads the Walk parameter and
    // not the state name.
    static constexpr const char* kCustomerAnim = R"({"type": "AnimatorController", "fields": {
        "parameters": [{"name": "Walk", "type": "Bool"}, {"name": "Drink", "type": "Trigger"}],
        "states": [{"name": "Idle"}, {"name": "Walking"}, {"name": "Drinking"}],
        "transitions": [{"from": "Idle", "to": "Walking", "conditions": [{"parameter": "Walk", "value": true}]},
                        {"from": "Walking", "to": "Idle", "conditions": [{"parameter": "Walk", "value": false}]},
                        {"from": "*", "to": "Drinking", "conditions": [{"parameter": "Drink"}]}]}})";

    // Idle and Angry are each entered through a trigger of the same name, so the state name tells
    // a test which step the goose has reached.
    static constexpr const char* kGooseAnim = R"({"type": "AnimatorController", "fields": {
        "parameters": [{"name": "Idle", "type": "Trigger"}, {"name": "Angry", "type": "Trigger"}],
        "states": [{"name": "Spawn"}, {"name": "Idle"}, {"name": "Angry"}],
        "transitions": [{"from": "*", "to": "Idle", "conditions": [{"parameter": "Idle"}]},
                        {"from": "*", "to": "Angry", "conditions": [{"parameter": "Angry"}]}]}})";

private:
    // The static lives inside the function, so this header needs no separate definition and all
    // test files of one program share one count. It is incremented before use, so the first folder
    // ends in 1.
    static int& Serial() {
        static int serial = 0;
        return serial;
    }
    std::filesystem::path _root;
    std::unique_ptr<Engine::Resources> _resources;
};

// The shop scene; `extra` adds root objects (a cauldron, ingredients) before the player.
inline std::string ShopScene(const std::string& effects, const std::string& extra = "", const std::string& cauldronRef = "null") {
    // The arguments are pasted in as raw JSON: effects is an array of paths and cauldronRef is
    // null or a reference object. Since extra stands between two root objects, text that is not
    // empty has to end with a comma. Services, Data and Game come before the player in the list.
    return R"({"objects": [
  {"name": "Services", "components": [{"type": "KPManager"}], "children": [
     {"name": "ServicesData", "components": [{"type": "KPDataManager"}]},
     {"name": "Ads", "components": [{"type": "AdsManager"}]},
     {"name": "InApp", "components": [{"type": "InAppManager"}]},
     {"name": "NoInternet", "components": [{"type": "NoInternetManager", "fields": {"canvas": {"ref": "notice"}}}],
      "children": [{"name": "Notice", "id": "notice"}]},
     {"name": "Settings", "active": false, "components": [{"type": "SettingManager"}]}]},
  {"name": "Data", "components": [{"type": "DataManager"},
     {"type": "ResourcesManager", "fields": {"numberMaps": 1, "ignoreFirstMapRandom": 0}},
     {"type": "CoinModule"},
     {"type": "ItemsHandler", "fields": {"effects": )" + effects + R"(}},
     {"type": "FxHandler", "fields": {"fxs": [{"template": "Fx/ConfettiExplosion"}]}}]},
  {"name": "Game", "components": [{"type": "Game", "fields": {
      "menuHome": {"ref": "home"}, "menuGame": {"ref": "game"}, "menuLose": {"ref": "lose"},
      "menuWin": {"ref": "win"}, "menuItemPicker": {"ref": "picker"}, "menuShop": {"ref": "shop"},
      "menuComplete": {"ref": "complete"}, "tutorial": {"ref": "tuto"}}}],
   "children": [
     {"name": "MenuHome", "id": "home", "components": [{"type": "MenuHome", "fields": {"bPlay": {"ref": "hPlay", "component": "Button"}, "bSetting": {"ref": "hSet", "component": "Button"}, "bRemoveAds": {"ref": "hAds", "component": "Button"}}}],
      "children": [{"name": "Play", "id": "hPlay", "components": [{"type": "Button"}]}, {"name": "Setting", "id": "hSet", "components": [{"type": "Button"}]}, {"name": "RemoveAds", "id": "hAds", "components": [{"type": "Button"}]}]},
     {"name": "MenuGame", "id": "game", "components": [{"type": "MenuGame", "fields": {"bSetting": {"ref": "gSet", "component": "Button"}, "bShop": {"ref": "gShop", "component": "Button"}, "bMix": {"ref": "gMix", "component": "Button"}, "counter": {"ref": "counter"}}}],
      "children": [{"name": "Setting", "id": "gSet", "components": [{"type": "Button"}]}, {"name": "Shop", "id": "gShop", "components": [{"type": "Button"}]}, {"name": "Mix", "id": "gMix", "components": [{"type": "Button"}]}, {"name": "Counter", "id": "counter", "active": false, "components": [{"type": "Animator", "fields": {"controller": "Anims/Counter"}}, {"type": "Counter"}]}]},
     {"name": "MenuLose", "id": "lose", "components": [{"type": "MenuLose", "fields": {"bRetry": {"ref": "lRetry", "component": "Button"}}}], "children": [{"name": "Retry", "id": "lRetry", "components": [{"type": "Button"}]}]},
     {"name": "MenuWin", "id": "win", "components": [{"type": "MenuWin", "fields": {"bNext": {"ref": "wNext", "component": "Button"}}}], "children": [{"name": "Next", "id": "wNext", "components": [{"type": "Button"}]}]},
     {"name": "MenuItemPicker", "id": "picker", "components": [{"type": "MenuItemPicker", "fields": {"tItemName": {"ref": "pName", "component": "Text"}, "tTotalAmmount": {"ref": "pAmount", "component": "Text"}, "bAdd": {"ref": "pAdd", "component": "Button"}}}],
      "children": [{"name": "Name", "id": "pName", "components": [{"type": "Text"}]}, {"name": "Amount", "id": "pAmount", "components": [{"type": "Text"}]}, {"name": "Add", "id": "pAdd", "components": [{"type": "Button"}]}]},
     {"name": "MenuShop", "id": "shop", "components": [{"type": "MenuShop", "fields": {"bBack": {"ref": "sBack", "component": "Button"}, "bRewarded": {"ref": "sRew", "component": "Button"}, "_content": {"ref": "sContent"}, "_shop": {"ref": "sSet"}}}],
      "children": [{"name": "Back", "id": "sBack", "components": [{"type": "Button"}]}, {"name": "Rewarded", "id": "sRew", "components": [{"type": "Button"}]}, {"name": "Content", "id": "sContent"}, {"name": "ShopSet", "id": "sSet", "active": false}]},
     {"name": "MenuComplete", "id": "complete", "active": false, "components": [{"type": "MenuComplete", "fields": {"tLevel": {"ref": "cLevel", "component": "Text"}, "tIncomes": {"ref": "cIncome", "component": "Text"},
        "iStarsOn": [{"ref": "star0", "component": "Image"}, {"ref": "star1", "component": "Image"}, {"ref": "star2", "component": "Image"}],
        "bRewarded": {"ref": "cRew", "component": "Button"}, "bNothanks": {"ref": "cNo", "component": "Button"}}}],
      "children": [{"name": "Level", "id": "cLevel", "components": [{"type": "Text"}]}, {"name": "Income", "id": "cIncome", "components": [{"type": "Text"}]},
        {"name": "Star0", "id": "star0", "components": [{"type": "Image"}]}, {"name": "Star1", "id": "star1", "components": [{"type": "Image"}]}, {"name": "Star2", "id": "star2", "components": [{"type": "Image"}]},
        {"name": "Rewarded", "id": "cRew", "components": [{"type": "Button"}]}, {"name": "NoThanks", "id": "cNo", "components": [{"type": "Button"}]}]},
     {"name": "MenuTutorial", "id": "tuto", "components": [{"type": "MenuTutorial", "fields": {"look": {"ref": "tLook"}, "book": {"ref": "tBook"}, "ingredients": {"ref": "tIngr"}, "potion": {"ref": "tPotion"}, "mix": {"ref": "tMix"}, "mixing": {"ref": "tMixing"}}}],
      "children": [{"name": "Look", "id": "tLook"}, {"name": "Book", "id": "tBook", "active": false}, {"name": "Ingredients", "id": "tIngr", "active": false}, {"name": "Potion", "id": "tPotion"}, {"name": "Mix", "id": "tMix", "active": false}, {"name": "Mixing", "id": "tMixing", "active": false}]}]},
  )" + extra + R"(
  {"name": "Player", "components": [{"type": "Player", "fields": {"mask": [8], "caulron": )" + cauldronRef + R"(, "spoon": {"ref": "spoon"}, "spoonMixPos": {"ref": "spoonMix"}}}],
   "children": [
     {"name": "Rig", "id": "rig", "transform": {"position": [0, 6, -6], "rotation": [20, 0, 0]}, "components": [{"type": "Character"}],
      "children": [{"name": "Camera", "id": "camera", "components": [{"type": "Camera"}, {"type": "Cam", "fields": {"kpCamera": {"ref": "camera", "component": "Camera"}}}]}]},
     {"name": "Spoon", "id": "spoon", "transform": {"position": [2, 5, 0]}},
     {"name": "SpoonMix", "id": "spoonMix", "transform": {"position": [0, 4, 0], "rotation": [0, 0, 30]}}]}
]})";
}

// Four of these are open at level 1 and a wish takes three, so the draw still has a choice.
// IntelNeg and IntelNone are packaged but not registered here; tests load them by name.
inline const std::string kAllEffects =
    R"(["Effects/ForcePos", "Effects/SlimNeg", "Effects/AgilityNone", "Effects/IntelPos", "Effects/VitalityLate"])";

class ShopFixture : public ::testing::Test {
protected:
    // The store is kept in memory, so progress saved by one test does not reach the next. The body
    // runs after the runtime member is built but before Load, so the scene starts with this store,
    // screen size and seed in place.
    ShopFixture() : _store(Engine::Store::InMemory()) {
        Engine::Store::Current(_store.get());
        Engine::Screen::Size(1248, 2688);
        // The same seed for every test makes the random draws, such as the wishes, repeatable.
        Engine::Random::Seed(7);
    }
    // Clears the global pointer while the store still exists, since the members are destroyed
    // after this body. The runtime is therefore taken down with no current store set.
    ~ShopFixture() override { Engine::Store::Current(nullptr); }

    // Loads the scene and runs the first frame (the game starts and builds the map).
    void Load(const std::string& effects = kAllEffects, const std::string& extra = "", const std::string& cauldronRef = "null") {
        // Installed at each Load and not in the constructor, so a test can still add or replace
        // files after the fixture is built.
        content.Install();
        runtime.AdoptAll(Engine::SceneFile::ParseScene("shop.scene.json", ShopScene(effects, extra, cauldronRef)));
        Frames(1);
    }
    // One step is 1/60 s. Seconds rounds to the nearest number of these steps: 0.45 s is 27
    // frames, and 0.02 s is a single one.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.Step(1.0 / 60);
    }
    // Steps whole frames until at least `seconds` of game time have passed.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // These accessors dereference globals unchecked, so they are for use after Load; the queue
    // also needs the map that the first frame builds.
    Game& game() { return *KPBehaviour::GAME; }
    Player& player() { return *KPBehaviour::PLAYER; }
    ClientHandler& queue() { return *game().map()->clientHandler(); }
    // Index 0 is the oldest customer, and a removal moves the others down by one. An index past
    // the end throws instead of reading outside the list.
    Client& client(size_t i) { return *queue().clients().at(i); }
    // The place along the path as a fraction: 0.5 is 5 units from the start, at the counter.
    double percent(size_t i) { return client(i).splineFollower()->percent(); }
    // An object by name or path below a root, in the level's scene or among the objects that
    // survive scene loads (the services root).
    Engine::GameObject* Find(const std::string& path) {
        // The level's scene is searched first, so its object wins if the same path also exists
        // among the persistent ones.
        for (Engine::Scene* scene : {&runtime.activeScene(), &runtime.persistentScene()})
            for (Engine::GameObject* root : scene->rootObjects()) {
                if (root->name() == path) return root;
                // The path starts below the root and leaves out the root's own name: the mix
                // button is MenuGame/Mix, not Game/MenuGame/Mix.
                if (Engine::Transform* t = root->transform().Find(path)) return &t->gameObject();
            }
        // The caller has to expect null for a path that matches nothing.
        return nullptr;
    }
    Engine::PointerInput& input() { return runtime.Service<Engine::PointerInput>(); }
    // A drag from one screen point to another in `steps` moves, one frame each.
    void Drag(Engine::Vector2 from, Engine::Vector2 to, int steps) {
        // Press, moves and release each get their own frame, so the game sees them one at a time;
        // a drag takes steps + 2 frames in all.
        input().Inject({Engine::PointerEvent::Kind::Down, from});
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // Counting from 1 puts the last move exactly on the end point: from x 0 to 100 in 4
            // steps gives 25, 50, 75 and 100. The cast avoids an integer division, which would
            // give 0 for all but the last step.
            input().Inject({Engine::PointerEvent::Kind::Move, from + (to - from) * (float(i) / steps)});
            Frames(1);
        }
        input().Inject({Engine::PointerEvent::Kind::Up, to});
        Frames(1);
    }

    // The order of these members matters, because they are destroyed in reverse: first the runtime
    // with its objects, then the content with its resources and folder, and the store last.
    std::unique_ptr<Engine::Store> _store;
    ShopContent content;
    Engine::Runtime runtime;
};

}  // namespace Kappora::Testing
