/*
 * Builds a playable brewing scene for the tests that derive from it. The constructor writes the
 * bottle template to disk and splices the brewing objects into the base scene text; SetUp then
 * loads that text, links the player and the item registry to the new objects and runs one frame so
 * that components pass their start-up. Tests reach the objects through cauldron and items, or by
 * name through Find and Shown. The template has to be on disk before the scene loads, because the
 * cauldron refers to it by path.
 */
#pragma once
// The game scene of the framework tests plus a cauldron with its display parts, three shelf
// ingredients, the registry, the effects pool and a packaged bottle template.
#include <fstream>

#include "Brewing/Bubbles.h"
#include "Brewing/Cauldron.h"
#include "Brewing/Effect.h"
#include "Brewing/FxHandler.h"
#include "Brewing/Item.h"
#include "Brewing/ItemsHandler.h"
#include "Brewing/MenuItemPicker.h"
#include "Brewing/Potion.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Game/Framework/FrameworkFixture.h"
#include "Menus/MenuGame.h"
#include "Player/Player.h"

namespace Kappora::Testing {

// The fragment is a comma-separated run of objects without enclosing brackets, because it is
// spliced into an existing array. The surface sits at height 1, which the landing tests use as the
// liquid level. The shelf colours are pure red, green and blue, so one of each mixes to a third
// per channel, and the three ingredients share one model, so a thrown unit is named Model
// whichever ingredient it came from.
inline const char* kBrewingObjects = R"(
  {"name": "Cauldron", "components": [{"type": "Cauldron", "fields": {
      "surface": {"ref": "surface"}, "_sWater": {"ref": "water"}, "_iFillMix": {"ref": "bar"}, "_mixUI": {"ref": "mixui"},
      "_bubbles": {"ref": "bubbles"}, "_limit": {"ref": "limit"}, "_danger": {"ref": "danger"},
      "_dangerHard": {"ref": "hard"}, "_limitParent": {"ref": "gauge"}, "_failedPot": [0, 0, 0, 1],
      "_potions": [{"template": "Fx/Bottle"}]}}],
   "children": [
     {"name": "Surface", "id": "surface", "transform": {"position": [0, 1, 0]}, "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}],
      "children": [{"name": "Water", "id": "water", "components": [{"type": "SpriteRenderer"}]}]},
     {"name": "MixUI", "id": "mixui", "children": [{"name": "Bar", "id": "bar", "components": [{"type": "Image"}]}]},
     {"name": "Gauge", "id": "gauge", "children": [
       {"name": "Limit", "id": "limit", "components": [{"type": "Image"}]},
       {"name": "Danger", "id": "danger"}, {"name": "Hard", "id": "hard"}]},
     {"name": "Bubbles", "id": "bubbles", "components": [{"type": "Bubbles", "fields": {
       "_psMainBubbles": {"ref": "main"}, "_psEmbers": {"ref": "embers"}, "_psTinyBubbles": {"ref": "tiny"}}}],
      "children": [{"name": "Main", "id": "main", "components": [{"type": "ParticleSystem"}]},
                   {"name": "Embers", "id": "embers", "components": [{"type": "ParticleSystem"}]},
                   {"name": "Tiny", "id": "tiny", "components": [{"type": "ParticleSystem"}]}]}]},
  {"name": "Shelf", "children": [
     {"name": "Root", "components": [{"type": "Item", "fields": {"data": {"name": "Root"}, "isStarter": true, "color": [1, 0, 0, 1], "model": {"ref": "model"}}}]},
     {"name": "Moss", "components": [{"type": "Item", "fields": {"data": {"name": "Moss", "rarity": "Common"}, "color": [0, 1, 0, 1], "model": {"ref": "model"}}}]},
     {"name": "Gem", "components": [{"type": "Item", "fields": {"data": {"name": "Gem", "rarity": "Legendary"}, "color": [0, 0, 1, 1], "model": {"ref": "model"}}}]},
     {"name": "Model", "id": "model"}]},
  {"name": "Registry", "components": [{"type": "ItemsHandler"}, {"type": "FxHandler", "fields": {"fxs": [{"ref": "splash"}, {"ref": "boom"}]}}],
   "children": [{"name": "WaterSplash", "id": "splash"}, {"name": "FX_Explosion", "id": "boom"}]}
)";

class BrewingFixture : public GameFixture {
protected:
    BrewingFixture() {
        std::filesystem::create_directories(maps.root() / "Fx");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // SetUp loads the scene. Its folder and name must match the "Fx/Bottle" path in the
        // cauldron's _potions.
        std::ofstream(maps.root() / "Fx" / "Bottle.template.json")
            << R"({"name": "Bottle", "components": [{"type": "Potion"}, {"type": "LiquidBottle"}],
                  "children": [{"name": "Liquid", "components": [{"type": "LiquidVolume"}]}]})";
        std::string scene = kGameScene;
        // The last ']' has to be the one closing the scene's object list; the leading comma joins
        // the fragment to the objects already there.
        scene.insert(scene.rfind(']'), std::string(",") + kBrewingObjects);
        _scene = scene;
    }
    void SetUp() override {
        Load(_scene.c_str());
        cauldron = Find("Cauldron")->GetComponent<Cauldron>();
        // The fragment holds no reference from the player to the cauldron or from the registry to
        // the shelf, so both are linked here, before the first frame runs.
        KPBehaviour::PLAYER->caulron = Engine::Ref<Cauldron>(cauldron);
        for (const char* name : {"Root", "Moss", "Gem"}) {
            Item* item = Find("Shelf")->transform().Find(name)->gameObject().GetComponent<Item>();
            // The load order fixes the indices the tests use: 0 is Root, the starter, 1 is Moss
            // and 2 is Gem.
            items.push_back(item);
            ItemsHandler::Instance()->items.push_back(Engine::Ref<Item>(item));
        }
        Frames(1);
    }
    // Looks at root objects alone and gives null when none matches; nested objects are reached by
    // a path from their root's transform.
    Engine::GameObject* Find(const std::string& name) {
        for (auto* root : runtime.activeScene().rootObjects())
            if (root->name() == name) return root;
        return nullptr;
    }
    std::vector<Potion*> Potions() {
        return game().map() ? game().map()->GetComponentsInChildren<Potion>(true) : std::vector<Potion*>{};
    }
    // Reads the object's own flag, not its parents': "Gauge/Danger" can be true while Gauge is
    // hidden. The path must exist, since the result is used unchecked.
    bool Shown(const char* path) { return Find("Cauldron")->transform().Find(path)->gameObject().activeSelf(); }

    std::string _scene;
    Cauldron* cauldron = nullptr;
    std::vector<Item*> items;
};

}  // namespace Kappora::Testing
