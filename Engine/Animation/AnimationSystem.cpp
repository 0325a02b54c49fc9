/*
 * Advances the registered animators by the frame's delta. The list holds plain pointers it does
 * not own, so animators remove themselves and the destructor clears their back pointers. Removal
 * during an update only nulls the slot, which keeps the loop's indices valid; the nulls are erased
 * afterwards.
 */
#include "Engine/Animation/AnimationSystem.h"

#include <algorithm>

#include "Engine/Animation/Animator.h"
#include "Engine/Time/Clock.h"

namespace Engine {

AnimationSystem::~AnimationSystem() {
    for (Animator* animator : _animators)
        if (animator) animator->_system = nullptr;
}

void AnimationSystem::OnUpdate() {
    const float dt = Time::deltaTime();
    _updating = true;
    // Animators enabled during the update wait for the next frame.
    const size_t count = _animators.size();
    for (size_t i = 0; i < count; ++i)
        if (Animator* animator = _animators[i]) animator->Advance(dt);
    _updating = false;
    std::erase(_animators, nullptr);
}

size_t AnimationSystem::animatorCount() const {
    return static_cast<size_t>(std::count_if(_animators.begin(), _animators.end(), [](Animator* a) { return a != nullptr; }));
}

void AnimationSystem::Add(Animator& animator) {
    // The search keeps an animator from being listed, and so advanced, twice a frame.
    if (std::find(_animators.begin(), _animators.end(), &animator) == _animators.end()) _animators.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    auto it = std::find(_animators.begin(), _animators.end(), &animator);
    if (it == _animators.end()) return;
    if (_updating) *it = nullptr;
    else _animators.erase(it);
}

}  // namespace Engine
