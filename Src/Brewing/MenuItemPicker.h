#pragma once
#include <vector>

#include "Engine/Core/Math.h"
#include "Menus/AMenu.h"

namespace Engine {
class Text;
class Button;
class Image;
}  // namespace Engine

namespace Kappora {

class Item;

// The panel shown while the player looks at an ingredient: its name, its effects (the book's icons,
// with their marks), the units owned, and the add button that drops one unit into the cauldron,
// or a notice in its place when none is left.
class MenuItemPicker : public AMenu {
    ENGINE_OBJECT(MenuItemPicker, AMenu)

    Engine::Ref<Engine::Text> tItemName;
    Engine::Ref<Engine::Text> tTotalAmmount;
    Engine::Ref<Engine::Button> bAdd;
    std::vector<Engine::Ref<Engine::Image>> iEffects;  // one slot per effect; unused slots are hidden
    Engine::Ref<Engine::GameObject> outOfStock;

    void Setup(Engine::Ref<Item> item);
    bool HasItem() const { return _totalAmount > 0; }
    const Engine::Ref<Item>& item() const { return _item; }
    int totalAmount() const { return _totalAmount; }

    // The add button's press: drops one unit, counts down and spends it.
    void OnAdd();

protected:
    void OnStart() override;

private:
    void AnimateRemove();
    void ShowAdd();

    Engine::Ref<Item> _item;
    int _totalAmount = 0;
    Engine::Color _baseColor{1, 1, 1, 1};
};

}  // namespace Kappora
