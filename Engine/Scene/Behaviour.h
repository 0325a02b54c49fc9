#pragma once
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Routine.h"

namespace Engine {

class Runtime;

// A component with a lifecycle. The steps, in the order the frame loop calls them:
//   OnCreate     once, when the object is first active (at once if it is created active)
//   OnEnable     each time it becomes active and enabled
//   OnStart      once, in the first frame after its creation, before its first OnUpdate
//   OnFixedUpdate, OnUpdate, OnLateUpdate   every fixed step / frame while active and enabled
//   OnPause(bool), OnQuit                   application pause, resume and quit
//   OnDisable    each time it stops being active and enabled
//   OnDestroy    once, when destroyed (after OnDisable)
// Every override calls its base first.
class Behaviour : public Component {
    ENGINE_OBJECT(Behaviour, Component)

    Behaviour() = default;
    ~Behaviour() override;

    bool enabled() const { return _enabled; }
    void enabled(bool value);
    bool isActiveAndEnabled() const { return _enabledState; }
    bool wasCreated() const { return _created; }

    // Runs the routine from the next frame on; it belongs to this behaviour and is dropped when
    // the behaviour's object is deactivated or destroyed. Returns 0 (and drops the routine) when
    // the object is inactive.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFixedUpdate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnPause(bool paused) {}
    virtual void OnQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Runtime;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _enabledState = false;  // OnEnable has run and OnDisable not since
    bool _destroyed = false;
    Runtime* _runtime = nullptr;  // set while registered with a running scene
    size_t _slot = 0;             // index in the runtime's behaviour list
    uint32_t _routineCount = 0;
};

}  // namespace Engine
