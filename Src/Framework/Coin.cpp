#include "Framework/Coin.h"

#include "Engine/UI/Text.h"
#include "Framework/CoinModule.h"

namespace Kappora {

ENGINE_REGISTER(Coin)
void Coin::Reflect(Engine::TypeBuilder<Coin>& t) { t.Field("_tCoin", &Coin::_tCoin); }

void Coin::OnCreate() {
    KPBehaviour::OnCreate();
    Engine::Ref<Coin> self(this);  // the store outlives labels: the listener checks the label lives
    CoinModule::AddListener([self] {
        if (self) self->OnCoinUpdate();
    });
    // A label first shown after the store's first announcement (the shop's) starts right.
    if (_tCoin) _tCoin->text(std::to_string(CoinModule::Total()));
}

void Coin::OnCoinUpdate() {
    if (_tCoin) _tCoin->text(std::to_string(CoinModule::Total()));
}

}  // namespace Kappora
