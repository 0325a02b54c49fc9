#pragma once
#include <cstddef>
#include <vector>

#include "Engine/Scene/System.h"

namespace Engine {

class Animator;

// Advances every enabled Animator once per frame in scaled time, after the behaviours' per-frame
// steps and routines, in the order they were enabled.
class AnimationSystem final : public System {
public:
    ~AnimationSystem() override;
    void OnUpdate() override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    size_t animatorCount() const;

private:
    std::vector<Animator*> _animators;  // null where one left during an update
    bool _updating = false;
};

}  // namespace Engine
