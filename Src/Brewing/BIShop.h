#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Tween/Tweener.h"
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

    static constexpr float SHAKE_TIME = 0.4f;

    int price() const { return _price; }
    bool Affordable() const;
    virtual void GiveGift() {}
    // The buy button's press: buys, or shakes the button when the coins do not reach the price.
    void OnBuy();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;

    int32_t _price = 0;

private:
    void ShowAffordable();
    void Refused();

    Engine::Color _priceColor{1, 1, 1, 1};  // the price's authored colour
    Engine::Tweener _shake;
};

}  // namespace Kappora
