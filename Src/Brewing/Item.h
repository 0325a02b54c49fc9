#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Brewing/Interactable.h"
#include "Engine/Core/Math.h"

namespace Engine {
class Sprite;
class GameObject;
class Material;
class MeshRenderer;
}  // namespace Engine

namespace Kappora {

class Effect;

// An ingredient on the shelves: its effects, its colour in the liquid, the model thrown into the
// cauldron, and its stock kept in the store under "Item" + name.
class Item : public Interactable {
    ENGINE_OBJECT(Item, Interactable)

    enum class Rarity : int32_t { Common = 0, Rare = 1, Elite = 2, Legendary = 3 };

    struct Data {
        std::string name;
        std::shared_ptr<Engine::Sprite> sIcon;
        Rarity rarity = Rarity::Common;
        std::vector<std::shared_ptr<Effect>> effects;
        static void Reflect(Engine::StructBuilder<Data>& b);
    };

    inline static const std::string ITEM = "Item";
    static constexpr int STARTER_AMOUNT = 5;

    // The stock reported while nothing is stored: 0, or 5 for starters once started up.
    int32_t BASE_AMOUNT = 0;
    Data data;
    bool isStarter = false;
    Engine::Color color{1, 1, 1, 1};
    Engine::Ref<Engine::GameObject> model;

    int GetAmount() const;
    // Stores the stock, never below 0.
    void SetAmount(int amount);
    // Changes the stock by amount, logging the stock before the change.
    void Add(int amount);
    void Remove(int amount);

    void Select() override;
    void Unselect() override;

    // Whether the shelf shows this ingredient dimmed, as it does while none is in stock.
    bool dimmed() const { return _dimmed; }

protected:
    void OnStart() override;
    // Shows the stock on the shelf once the first frame has merged the model's still parts.
    void OnLateUpdate() override;

private:
    std::string Key() const { return ITEM + data.name; }
    void Dim(bool dimmed);

    bool _lookStale = true;
    bool _dimmed = false;
    // The renderers drawn dimmed and the materials they had.
    std::vector<std::pair<Engine::Ref<Engine::MeshRenderer>, std::vector<std::shared_ptr<Engine::Material>>>> _undimmed;
};

}  // namespace Kappora
