/*
 * Sells one thing for coins: a press on the buy button pays the price and then calls GiveGift,
 * which a subclass fills in, or shakes the card when the payment is refused. The price label's
 * colour is refreshed on start, on enable and from a coin listener.
 */
#include "Brewing/BIShop.h"

#include "Brewing/MenuShop.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Framework/CoinModule.h"
#include "Framework/Game.h"

namespace Kappora {

ENGINE_REGISTER(BIShop)
void BIShop::Reflect(Engine::TypeBuilder<BIShop>& t) { t.Field("bBuy", &BIShop::bBuy).Field("tPrice", &BIShop::tPrice); }

namespace {
const Engine::Color kUnaffordable{0.93f, 0.16f, 0.12f, 1};
}

void BIShop::OnCreate() {
    KPBehaviour::OnCreate();
    // Must be read before ShowAffordable first paints the label, or the red could be saved as the
    // normal colour.
    if (tPrice) _priceColor = tPrice->color();
}

void BIShop::OnStart() {
    KPBehaviour::OnStart();
    ShowAffordable();
    Engine::Ref<BIShop> self(this);
    CoinModule::AddListener([self] {
        if (self) self->ShowAffordable();
    });
    if (!bBuy) return;
    bBuy->onClick.AddListener([self] {
        if (self) self->OnBuy();
    });
}

void BIShop::OnEnable() {
    KPBehaviour::OnEnable();
    ShowAffordable();
}

void BIShop::OnBuy() {
    // TryRemoveCoin both checks and pays, so the gift and the menu's notice come only after the
    // coins are gone.
    if (!CoinModule::TryRemoveCoin(_price)) {
        Refused();
        return;
    }
    GiveGift();
    if (GAME && GAME->menuShop) GAME->menuShop->Buying();
}

bool BIShop::Affordable() const { return CoinModule::Total() >= _price; }

// A price out of reach is written in red.
void BIShop::ShowAffordable() {
    if (tPrice) tPrice->color(Affordable() ? _priceColor : kUnaffordable);
}

// A refused press shakes the card, so that the player sees why nothing was bought.
void BIShop::Refused() {
    Engine::Transform& card = bBuy ? bBuy->transform() : transform();
    // A press during a shake would start the next one from a tilted card, so the card is set
    // upright first.
    if (_shake.IsActive()) {
        _shake.Kill();
        card.localEulerAngles(Engine::Vector3(0));
    }
    _shake = Engine::Tween::ShakeRotation(card, SHAKE_TIME, Engine::Vector3(0, 0, 12), 14, 90, true);
}

}  // namespace Kappora
