/*
 * Select and Unselect both run one scale tween, towards the enlarged size or the size recorded at
 * start.
 */
#include "Brewing/Interactable.h"

#include "Engine/Tween/Tween.h"

namespace Kappora {

ENGINE_REGISTER(Interactable)
void Interactable::Reflect(Engine::TypeBuilder<Interactable>& t) { t.Field("_selectScale", &Interactable::_selectScale); }

void Interactable::OnStart() {
    KPBehaviour::OnStart();
    _baseScale = transform().localScale();
}

void Interactable::Select() { ScaleTo(_selectScale); }
void Interactable::Unselect() { ScaleTo(_baseScale); }

void Interactable::ScaleTo(const Engine::Vector3& target) {
    Engine::Transform& node = transform();
    // Tweens are tagged with the node, so this stops the one still running; the new one starts
    // from the current scale, and a glance away halfway shrinks smoothly.
    Engine::Tween::Kill(&node);
    Engine::Tween::To<Engine::Vector3>([&node] { return node.localScale(); }, [&node](Engine::Vector3 s) { node.localScale(s); }, target, 0.5f,
                                       &node)
        .SetEase(Engine::Ease::OutBack);
}

}  // namespace Kappora
