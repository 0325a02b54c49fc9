#pragma once

namespace Engine {

// An engine facility that takes part in the frame loop (input, physics, tweens, animation,
// rendering, the store). The runtime owns one of each kind and calls them in this order within a
// frame: OnEarlyUpdate, OnFixedStep (per fixed step), OnUpdate (after the behaviours' per-frame
// steps and routines), OnLateUpdate (after theirs), OnRender, OnEndOfFrame.
class System {
public:
    virtual ~System() = default;
    virtual void OnEarlyUpdate() {}
    virtual void OnFixedStep() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    virtual void OnPause(bool paused) {}
    virtual void OnQuit() {}
};

}  // namespace Engine
