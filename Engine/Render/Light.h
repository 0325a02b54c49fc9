#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

// The scene's directional light, shining along its object's forward axis, with the hemispheric
// ambient that gives the soft look: the sky colour from above, the ground colour from below.
// The first enabled light is the one used.
class Light final : public Behaviour {
    ENGINE_OBJECT(Light, Behaviour)

    Color color() const { return _color; }
    void color(Color value) { _color = value; }
    float intensity() const { return _intensity; }
    void intensity(float value) { _intensity = value; }
    Color ambientColor() const { return _ambient; }
    void ambientColor(Color value) { _ambient = value; }
    Color groundColor() const { return _ground; }
    void groundColor(Color value) { _ground = value; }
    Vector3 direction() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color{1.0f, 0.93f, 0.82f, 1};
    float _intensity = 1.0f;
    Color _ambient{0.52f, 0.50f, 0.58f, 1};
    Color _ground{0.30f, 0.22f, 0.18f, 1};
};

}  // namespace Engine
