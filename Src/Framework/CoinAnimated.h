#pragma once
#include "Engine/Core/Math.h"
#include "Framework/KPBehaviour.h"

namespace Engine {
class Text;
}

namespace Kappora {

// A coin label that punches its scale down for a loss and up for a gain, then shows the new total.
class CoinAnimated : public KPBehaviour {
    ENGINE_OBJECT(CoinAnimated, KPBehaviour)

    void OnCoinUpdate();

protected:
    void OnCreate() override;

private:
    void UpdateText(const Engine::Vector3& scale, float speed);

    Engine::Ref<Engine::Transform> _scaler;
    Engine::Ref<Engine::Text> _tCoin;
    Engine::Vector3 _baseScale{1, 1, 1};
};

}  // namespace Kappora
