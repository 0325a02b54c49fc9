/*
 * Starts two endless tweens on its own transform when the object starts.
 */
#include "Brewing/IRewardAnim.h"

#include "Engine/Tween/Tween.h"

namespace Kappora {

ENGINE_REGISTER(IRewardAnim)
void IRewardAnim::Reflect(Engine::TypeBuilder<IRewardAnim>&) {}

void IRewardAnim::OnStart() {
    KPBehaviour::OnStart();
    // This one turns the node and the next scales it, so the two can run together without
    // overwriting each other.
    Engine::Tween::ShakeRotation(transform(), 1.0f, {0, 0, 45}, 10, 90).SetLoops(-1, Engine::LoopType::Restart);
    Engine::Tween::PunchScale(transform(), {0.1f, 0.1f, 0.1f}, 1.0f, 10, 1.0f).SetLoops(-1, Engine::LoopType::Restart);
}

}  // namespace Kappora
