/*
 * Answers which ingredients exist and which effects may be ordered, from the lists on the single
 * registry instance. Without an instance both queries return an empty list.
 */
#include "Brewing/ItemsHandler.h"

#include <unordered_set>

#include "Brewing/Effect.h"
#include "Brewing/Item.h"
#include "Engine/Core/Log.h"
#include "Framework/DataManager.h"

namespace Kappora {

ENGINE_REGISTER(ItemsHandler)
void ItemsHandler::Reflect(Engine::TypeBuilder<ItemsHandler>& t) {
    t.Field("items", &ItemsHandler::items).Field("effects", &ItemsHandler::effects);
}

// Returns a copy of the list, so changing it leaves the registry alone; the order is kept, and so
// are empty references, which callers must test for.
std::vector<Engine::Ref<Item>> ItemsHandler::GetItems() { return Instance() ? Instance()->items : std::vector<Engine::Ref<Item>>{}; }

std::vector<std::shared_ptr<Effect>> ItemsHandler::GetEffects() {
    std::vector<std::shared_ptr<Effect>> result;
    if (!Instance()) return result;
    const int level = DATAMANAGER ? DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL;
    std::unordered_set<const Effect*> seen;  // by asset identity, not by effect equality
    for (const auto& effect : Instance()->effects) {
        if (!effect || !seen.insert(effect.get()).second) continue;
        // The level is inclusive: at level 3 an effect with lvl 3 is offered and one with lvl 4 is
        // not.
        if (effect->lvl <= level) result.push_back(effect);
    }
    return result;
}

void ItemsHandler::DebugItems() {
    for (const auto& item : GetItems())
        if (item) Engine::Log::Info(item->data.name + ": " + std::to_string(item->GetAmount()));
}

}  // namespace Kappora
