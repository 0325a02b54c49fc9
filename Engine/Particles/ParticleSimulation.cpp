/*
 * Steps the registered particle systems once per update and copes with systems joining or leaving
 * while it does so.
 */
#include "Engine/Particles/ParticleSimulation.h"

#include <algorithm>

#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Time/Clock.h"

namespace Engine {

ParticleSimulation::~ParticleSimulation() {
    for (ParticleSystem* system : _systems)
        if (system) system->_simulation = nullptr;
}

void ParticleSimulation::OnUpdate() {
    const float dt = Time::deltaTime();
    _updating = true;
    // Systems added during the loop lie past count and get their first step in the next update.
    const size_t count = _systems.size();
    for (size_t i = 0; i < count; ++i)
        if (ParticleSystem* system = _systems[i]) system->Simulate(dt);
    _updating = false;
    std::erase(_systems, nullptr);
}

void ParticleSimulation::Add(ParticleSystem& system) {
    if (std::find(_systems.begin(), _systems.end(), &system) == _systems.end()) _systems.push_back(&system);
}

void ParticleSimulation::Remove(ParticleSystem& system) {
    auto it = std::find(_systems.begin(), _systems.end(), &system);
    if (it == _systems.end()) return;
    // Erasing here would shift the entries OnUpdate is indexing; it erases the nulls after its
    // loop.
    if (_updating) *it = nullptr;
    else _systems.erase(it);
}

}  // namespace Engine
