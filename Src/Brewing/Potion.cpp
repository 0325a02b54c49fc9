/*
 * Animates a potion with two endless tweens and passes its colour and fill level to its liquid
 * parts. The tweens start in OnCreate and loop until something kills them, as Client::GetPotion
 * does at the hand-over.
 */
#include "Brewing/Potion.h"

#include "Engine/Render/LiquidBottle.h"
#include "Engine/Render/LiquidVolume.h"
#include "Engine/Tween/Tween.h"

namespace Kappora {

ENGINE_REGISTER(Potion)
void Potion::Reflect(Engine::TypeBuilder<Potion>&) {}

void Potion::OnCreate() {
    KPBehaviour::OnCreate();
    _bottleSmash = Engine::Ref<Engine::LiquidBottle>(GetComponent<Engine::LiquidBottle>());
    _volumeAnimator = Engine::Ref<Engine::LiquidVolume>(GetComponentInChildren<Engine::LiquidVolume>(true));
    Engine::Transform& node = transform();
    // Rises 0.25 above the creation height in one second and sinks back in the next. Only y is
    // written, and the node is passed as the target so that Tween::Kill can find this tween.
    Engine::Tween::To<float>([&node] { return node.position().y; },
                             [&node](float y) {
                                 Engine::Vector3 p = node.position();
                                 p.y = y;
                                 node.position(p);
                             },
                             node.position().y + 0.25f, 1.0f, &node)
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Yoyo);
    // Each one-second loop adds another -180 degrees, so a full turn takes two seconds.
    Engine::Tween::Rotate(node, Engine::Vector3{0, -180, 0}, 1.0f).SetEase(Engine::Ease::OutBack).SetLoops(-1, Engine::LoopType::Incremental);
}

void Potion::OnStart() {
    KPBehaviour::OnStart();
    if (_bottleSmash) _bottleSmash->color(_color);
    if (_volumeAnimator) _volumeAnimator->level(_percent);
}

}  // namespace Kappora
