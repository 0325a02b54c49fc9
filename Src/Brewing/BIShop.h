#pragma once
#include "Framework/KPBehaviour.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Kappora {

// A buy button with a price: a press spends the price and delivers the gift, or does nothing.
class BIShop : public KPBehaviour {
    ENGINE_OBJECT(BIShop, KPBehaviour)

    Engine::Ref<Engine::Button> bBuy;
    Engine::Ref<Engine::Text> tPrice;

    int price() const { return _price; }
    virtual void GiveGift() {}
    // The buy button's press.
    void OnBuy();

protected:
    void OnStart() override;

    int32_t _price = 0;
};

}  // namespace Kappora
