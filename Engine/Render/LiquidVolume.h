#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

// Liquid standing in a container: the MeshFilter of its object is the inside of the bottle, and
// it is drawn only below the fill level (0 empty .. 1 full, measured along the object's local up
// axis across the mesh's height), with a lighter band at the surface. Moving or turning the
// object makes the surface wobble; the wobble settles back over a few seconds.
class LiquidVolume final : public Behaviour {
    ENGINE_OBJECT(LiquidVolume, Behaviour)

    float level() const { return _level; }
    void level(float value) { _level = Math::Clamp01(value); }
    Color liquidColor() const { return _color; }
    void liquidColor(Color value) { _color = value; }
    // The surface's colour: the liquid's, lightened.
    Color surfaceColor() const;
    // How far the surface tilts for a movement of one metre per second.
    float wobble() const { return _wobbleAmount; }
    void wobble(float value) { _wobbleAmount = value; }

    // The current tilt of the surface along the world X and Z axes (0 when at rest).
    Vector2 tilt() const { return _tilt; }
    // The surface plane in the mesh's local space: normal (xyz) and offset (w), for the renderer.
    Vector4 LocalSurfacePlane(const Vector3& boundsMin, const Vector3& boundsMax) const;

protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    float _level = 0.5f;
    Color _color{0.4f, 0.8f, 0.3f, 1};
    float _wobbleAmount = 0.25f;
    float _wobbleSpeed = 1.6f;    // oscillations per second
    float _recovery = 1.5f;       // how fast the wobble settles, per second
    float _maxTilt = 0.35f;

    Vector2 _energy{0, 0};
    Vector2 _tilt{0, 0};
    Vector3 _lastPosition{0, 0, 0};
    Quaternion _lastRotation{1, 0, 0, 0};
    float _phase = 0;
    bool _tracking = false;
};

}  // namespace Engine
