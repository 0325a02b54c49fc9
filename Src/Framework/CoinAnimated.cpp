/*
 * Keeps a coin label in step with CoinModule and animates each change. The store's event leads to
 * OnCoinUpdate, which compares the previous and current totals and picks a shrink, a growth or a
 * plain text change.
 */
#include "Framework/CoinAnimated.h"

#include "Engine/Tween/Tween.h"
#include "Engine/UI/Text.h"
#include "Framework/CoinModule.h"

namespace Kappora {

ENGINE_REGISTER(CoinAnimated)
void CoinAnimated::Reflect(Engine::TypeBuilder<CoinAnimated>& t) {
    t.Field("_scaler", &CoinAnimated::_scaler).Field("_tCoin", &CoinAnimated::_tCoin);
}

void CoinAnimated::OnCreate() {
    KPBehaviour::OnCreate();
    if (_scaler) _baseScale = _scaler->localScale();
    Engine::Ref<CoinAnimated> self(this);
    CoinModule::AddListener([self] {
        if (self) self->OnCoinUpdate();
    });
    // A label first shown after the store's first announcement (the shop's) starts right.
    if (_tCoin) _tCoin->text(std::to_string(CoinModule::Total()));
}

void CoinAnimated::OnCoinUpdate() {
    const int p = CoinModule::Previous(), t = CoinModule::Total();
    if (p > t) UpdateText({0.8f, 0.8f, 0.8f}, 0.25f);
    else if (p < t) UpdateText({1.2f, 1.2f, 1.2f}, 0.25f);
    else if (_tCoin) _tCoin->text(std::to_string(t));
}

void CoinAnimated::UpdateText(const Engine::Vector3& scale, float speed) {
    if (_tCoin) _tCoin->text(std::to_string(CoinModule::Previous()));
    if (!_scaler) return;
    Engine::Transform* scaler = _scaler.get();
    // Stops a punch still under way and restores the resting scale; otherwise quick changes would
    // start from a half-scaled label.
    Engine::Tween::Kill(scaler);
    scaler->localScale(_baseScale);
    Engine::Ref<CoinAnimated> self(this);
    // Each half takes half of speed, 0.125 for 0.25. The total is read when the first half ends,
    // so coins added meanwhile are shown too.
    Engine::Tween::Scale(*scaler, scale, speed * 0.5f).SetEase(Engine::Ease::Linear).OnComplete([self, scaler, speed] {
        if (!self) return;
        if (self->_tCoin) self->_tCoin->text(std::to_string(CoinModule::Total()));
        Engine::Tween::Scale(*scaler, self->_baseScale, speed * 0.5f).SetEase(Engine::Ease::Linear);
    });
}

}  // namespace Kappora
