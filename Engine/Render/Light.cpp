/*
 * Exposes the light's colours and intensity to reflection and keeps it listed with the render
 * system while enabled.
 */
#include "Engine/Render/Light.h"

#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(Light)

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("color", &Light::_color)
        .Field("intensity", &Light::_intensity)
        .Field("ambientColor", &Light::_ambient)
        .Field("groundColor", &Light::_ground);
}

Vector3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() {
    Behaviour::OnEnable();
    Runtime::Current().Service<RenderSystem>().Add(this);
}

void Light::OnDisable() {
    Behaviour::OnDisable();
    // Uses FindService and tolerates null, so disabling also works when there is no render system
    // to leave.
    if (auto* system = Runtime::Current().FindService<RenderSystem>()) system->Remove(this);
}

}  // namespace Engine
