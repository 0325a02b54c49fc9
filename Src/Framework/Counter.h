#pragma once
#include "Framework/KPBehaviour.h"

namespace Engine {
class Animator;
}

namespace Kappora {

// The pre-mix countdown: its animation restarts each time its object is shown, and the event at
// the animation's end starts the stirring.
class Counter : public KPBehaviour {
    ENGINE_OBJECT(Counter, KPBehaviour)

    void StartMix();

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    Engine::Ref<Engine::Animator> _animator;
};

}  // namespace Kappora
