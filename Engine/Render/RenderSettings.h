#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

// Scene-wide look: distance fog toward a colour between fogStart and fogEnd (world units from the
// camera). The first enabled one counts; without one there is no fog.
class RenderSettings final : public Behaviour {
    ENGINE_OBJECT(RenderSettings, Behaviour)

    bool fog() const { return _fog; }
    void fog(bool value) { _fog = value; }
    Color fogColor() const { return _fogColor; }
    void fogColor(Color value) { _fogColor = value; }
    float fogStart() const { return _fogStart; }
    void fogStart(float value) { _fogStart = value; }
    float fogEnd() const { return _fogEnd; }
    void fogEnd(float value) { _fogEnd = value; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _fog = false;
    Color _fogColor{0.25f, 0.18f, 0.16f, 1};
    float _fogStart = 8.0f;
    float _fogEnd = 30.0f;
};

}  // namespace Engine
