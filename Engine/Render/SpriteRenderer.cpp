#include "Engine/Render/SpriteRenderer.h"

#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(SpriteRenderer)

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::_sprite).Field("color", &SpriteRenderer::_color).Field("sortingOrder", &SpriteRenderer::_sortingOrder);
}

void SpriteRenderer::OnEnable() {
    Behaviour::OnEnable();
    Runtime::Current().Service<RenderSystem>().Add(this);
}

void SpriteRenderer::OnDisable() {
    Behaviour::OnDisable();
    if (auto* system = Runtime::Current().FindService<RenderSystem>()) system->Remove(this);
}

}  // namespace Engine
