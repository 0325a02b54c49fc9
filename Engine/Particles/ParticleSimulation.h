#pragma once
#include <cstddef>
#include <vector>

#include "Engine/Scene/System.h"

namespace Engine {

class ParticleSystem;

// Advances every enabled ParticleSystem once per frame in scaled time, after the behaviours'
// per-frame steps, in the order they were enabled; the renderer reads systems() to draw them.
class ParticleSimulation final : public System {
public:
    ~ParticleSimulation() override;
    void OnUpdate() override;

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    // The enabled systems (an entry is null while one leaves during an update).
    const std::vector<ParticleSystem*>& systems() const { return _systems; }

private:
    std::vector<ParticleSystem*> _systems;
    bool _updating = false;
};

}  // namespace Engine
