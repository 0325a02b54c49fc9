/*
 * Passes a behaviour's enabling, routines and end of life on to the runtime it is registered with.
 * Without a runtime only the enabled flag changes, and routine calls do nothing.
 */
#include "Engine/Scene/Behaviour.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(Behaviour)

void Behaviour::Reflect(TypeBuilder<Behaviour>& t) {
    t.Field("enabled", &Behaviour::_enabled);
}

Behaviour::~Behaviour() {
    if (_runtime) _runtime->ReleaseBehaviour(*this);
}

void Behaviour::enabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    if (!_runtime) return;
    if (value) _runtime->Activate(*this);
    else _runtime->Deactivate(*this);
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    // _runtime is tested first because gameObject() dereferences the owner, which a behaviour has
    // only once attached. An empty routine also gives 0.
    if (!_runtime || _destroyed || !gameObject().activeInHierarchy() || !routine.valid()) return 0;
    return _runtime->StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    if (_runtime && id) _runtime->StopRoutine(*this, id);
}

void Behaviour::StopAllRoutines() {
    if (_runtime) _runtime->StopAllRoutines(*this);
}

}  // namespace Engine
