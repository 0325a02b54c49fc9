#include "Engine/Render/SpriteRenderer.h"

#include <cmath>

#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(SpriteRenderer)

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::_sprite).Field("color", &SpriteRenderer::_color).Field("sortingOrder", &SpriteRenderer::_sortingOrder);
}

void SpriteRenderer::RequestTextureScale(float screenPixelsPerUnit) const {
    if (!_sprite || !_sprite->texture() || !std::isfinite(screenPixelsPerUnit) || screenPixelsPerUnit <= 0) return;
    // The sprite's rect spans rect / pixelsPerUnit world units, so its logical pixels are drawn
    // at screenPixelsPerUnit / pixelsPerUnit screen pixels each.
    _sprite->texture()->RequestScale(screenPixelsPerUnit / _sprite->pixelsPerUnit() * TextureHeadroom);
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
