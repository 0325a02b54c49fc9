/*
 * Holds the fog values of a scene and enters itself with the RenderSystem while enabled, which
 * reads them anew each frame.
 */
#include "Engine/Render/RenderSettings.h"

#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(RenderSettings)

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
    t.Field("fog", &RenderSettings::_fog)
        .Field("fogColor", &RenderSettings::_fogColor)
        .Field("fogStart", &RenderSettings::_fogStart)
        .Field("fogEnd", &RenderSettings::_fogEnd);
}

void RenderSettings::OnEnable() {
    Behaviour::OnEnable();
    Runtime::Current().Service<RenderSystem>().Add(this);
}

void RenderSettings::OnDisable() {
    Behaviour::OnDisable();
    // Only looked up, not asked for as in OnEnable: without a system there is nothing to leave.
    if (auto* system = Runtime::Current().FindService<RenderSystem>()) system->Remove(this);
}

}  // namespace Engine
