#pragma once
#include "Framework/KPBehaviour.h"

namespace Engine {
class Text;
}

namespace Kappora {

// A coin label showing the total.
class Coin : public KPBehaviour {
    ENGINE_OBJECT(Coin, KPBehaviour)

    void OnCoinUpdate();

protected:
    void OnCreate() override;

private:
    Engine::Ref<Engine::Text> _tCoin;
};

}  // namespace Kappora
