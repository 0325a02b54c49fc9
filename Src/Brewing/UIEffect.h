#pragma once
#include "Framework/KPBehaviour.h"

namespace Engine {
class Image;
}

namespace Kappora {

// The icon holder of one ordered effect in a customer's order bubble; the customer fills it.
class UIEffect : public KPBehaviour {
    ENGINE_OBJECT(UIEffect, KPBehaviour)

    Engine::Ref<Engine::Image> iEffect;
    Engine::Ref<Engine::GameObject> iNegative;
    Engine::Ref<Engine::GameObject> iPositive;
};

}  // namespace Kappora
