#pragma once
#include "Brewing/BIShop.h"
#include "Brewing/Item.h"

namespace Engine {
class Image;
}

namespace Kappora {

// The shop's product button of one ingredient; a purchase adds one unit to its stock.
class BIngredient : public BIShop {
    ENGINE_OBJECT(BIngredient, BIShop)

    // The price of a rarity, 0 for a value outside the table.
    static int PriceOf(Item::Rarity rarity);

    Engine::Ref<Engine::Image> iProduct;

    const Engine::Ref<Item>& item() const { return _item; }
    void item(Engine::Ref<Item> value) { _item = std::move(value); }

    void Setup(Engine::Ref<Item> item);
    void GiveGift() override;

private:
    Engine::Ref<Item> _item;
};

}  // namespace Kappora
