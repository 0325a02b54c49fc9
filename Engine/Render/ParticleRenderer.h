#pragma once
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

// Draws the particles of the ParticleSystem on its object as camera-facing soft discs, in the
// colours and sizes the simulation gives them (sizeScale multiplies every size).
class ParticleRenderer final : public Behaviour {
    ENGINE_OBJECT(ParticleRenderer, Behaviour)

    struct Billboard {
        Vector3 position;
        float size;
        Color color;
    };

    float sizeScale() const { return _sizeScale; }
    void sizeScale(float value) { _sizeScale = value; }

    // Appends the live particles in world space; returns how many were added.
    size_t CollectBillboards(std::vector<Billboard>& out) const;
    // The world-space box that holds every billboard drawn now, whichever way it faces; false
    // when there is no live particle (nothing is drawn).
    bool Bounds(Vector3& min, Vector3& max) const;
    // Where the system is, for sorting against other transparent things.
    Vector3 center() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _sizeScale = 1.0f;
};

}  // namespace Engine
