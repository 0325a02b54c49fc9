#pragma once
#include <memory>
#include <vector>

#include "Framework/ISingleton.h"

namespace Kappora {

class Item;
class Effect;

// The registry of brewing content: every ingredient in shop order and every orderable effect.
class ItemsHandler : public ISingleton<ItemsHandler> {
    ENGINE_OBJECT(ItemsHandler, ISingleton<ItemsHandler>)

    std::vector<Engine::Ref<Item>> items;
    std::vector<std::shared_ptr<Effect>> effects;

    static std::vector<Engine::Ref<Item>> GetItems();
    // The effects customers may order at the current level: each asset once, in list order.
    static std::vector<std::shared_ptr<Effect>> GetEffects();
    static void DebugItems();
};

}  // namespace Kappora
