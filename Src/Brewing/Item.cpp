#include "Brewing/Item.h"

#include <algorithm>

#include "Brewing/Effect.h"
#include "Brewing/MenuItemPicker.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Render/Sprite.h"
#include "Framework/Game.h"

namespace Kappora {

ENGINE_REGISTER(Item)
void Item::Reflect(Engine::TypeBuilder<Item>& t) {
    t.Enum<Rarity>({{"Common", Rarity::Common}, {"Rare", Rarity::Rare}, {"Elite", Rarity::Elite}, {"Legendary", Rarity::Legendary}});
    t.Field("data", &Item::data).Field("isStarter", &Item::isStarter).Field("color", &Item::color).Field("model", &Item::model);
}

void Item::Data::Reflect(Engine::StructBuilder<Data>& b) {
    b.Field("name", &Data::name).Field("sIcon", &Data::sIcon).Field("rarity", &Data::rarity).Field("effects", &Data::effects);
}

void Item::OnStart() {
    Interactable::OnStart();
    if (isStarter) BASE_AMOUNT = STARTER_AMOUNT;
}

int Item::GetAmount() const { return Engine::Prefs::GetInt(Key(), BASE_AMOUNT); }

void Item::SetAmount(int amount) { Engine::Prefs::SetInt(Key(), std::max(0, amount)); }

void Item::Add(int amount) {
    const int before = GetAmount();
    Engine::Log::Info("item: " + data.name + ": " + std::to_string(before));
    SetAmount(before + amount);
}

void Item::Remove(int amount) { Add(-amount); }

void Item::Select() {
    Interactable::Select();
    if (!GAME || !GAME->menuItemPicker) return;
    GAME->menuItemPicker->Setup(Engine::Ref<Item>(this));
    GAME->menuItemPicker->Display();
}

void Item::Unselect() {
    Interactable::Unselect();
    if (GAME && GAME->menuItemPicker) GAME->menuItemPicker->Hide();
}

}  // namespace Kappora
