/*
 * Fills a shop card from an ingredient, with the price set by its rarity, and adds one unit to
 * that ingredient once the base class has taken the coins.
 */
#include "Brewing/BIngredient.h"

#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

namespace Kappora {

ENGINE_REGISTER(BIngredient)
void BIngredient::Reflect(Engine::TypeBuilder<BIngredient>& t) { t.Field("iProduct", &BIngredient::iProduct); }

int BIngredient::PriceOf(Item::Rarity rarity) {
    switch (rarity) {
        case Item::Rarity::Common: return 100;
        case Item::Rarity::Rare: return 150;
        case Item::Rarity::Elite: return 200;
        case Item::Rarity::Legendary: return 300;
    }
    return 0;
}

void BIngredient::Setup(Engine::Ref<Item> item) {
    _item = std::move(item);
    if (!_item) return;
    // A rarity outside the table gives 0, which is not stored, so the card keeps its earlier
    // price.
    if (const int price = PriceOf(_item->data.rarity)) _price = price;
    if (iProduct) iProduct->sprite(_item->data.sIcon);
    if (tPrice) tPrice->text(std::to_string(_price));
}

void BIngredient::GiveGift() {
    if (_item) _item->Add(1);
}

}  // namespace Kappora
