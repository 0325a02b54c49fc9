/*
 * Looks the animator up once at creation, rebinds it on each enable, and forwards StartMix to the
 * player's cauldron; without a player or cauldron, StartMix does nothing.
 */
#include "Framework/Counter.h"

#include "Brewing/Cauldron.h"
#include "Engine/Animation/Animator.h"
#include "Player/Player.h"

namespace Kappora {

ENGINE_REGISTER(Counter)
void Counter::Reflect(Engine::TypeBuilder<Counter>& t) { t.Method("StartMix", &Counter::StartMix); }

void Counter::OnCreate() {
    KPBehaviour::OnCreate();
    _animator = Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>());
}

void Counter::OnEnable() {
    KPBehaviour::OnEnable();
    if (_animator) _animator->Rebind();
}

void Counter::StartMix() {
    if (PLAYER && PLAYER->caulron) PLAYER->caulron->StartMixing();
}

}  // namespace Kappora
