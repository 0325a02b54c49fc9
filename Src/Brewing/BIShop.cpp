#include "Brewing/BIShop.h"

#include "Brewing/MenuShop.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Framework/CoinModule.h"
#include "Framework/Game.h"

namespace Kappora {

ENGINE_REGISTER(BIShop)
void BIShop::Reflect(Engine::TypeBuilder<BIShop>& t) { t.Field("bBuy", &BIShop::bBuy).Field("tPrice", &BIShop::tPrice); }

void BIShop::OnStart() {
    KPBehaviour::OnStart();
    if (!bBuy) return;
    Engine::Ref<BIShop> self(this);
    bBuy->onClick.AddListener([self] {
        if (self) self->OnBuy();
    });
}

void BIShop::OnBuy() {
    if (!CoinModule::TryRemoveCoin(_price)) return;
    GiveGift();
    if (GAME && GAME->menuShop) GAME->menuShop->Buying();
}

}  // namespace Kappora
