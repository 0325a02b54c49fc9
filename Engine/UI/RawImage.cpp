/*
 * Draws a texture, or a part of it, as one tinted quad, and can ready that texture before the
 * first draw.
 */
#include "Engine/UI/RawImage.h"

#include "Engine/Render/Texture.h"
#include "Engine/UI/RectTransform.h"

namespace Engine {

ENGINE_REGISTER(RawImage)

void RawImage::Reflect(TypeBuilder<RawImage>& t) { t.Field("texture", &RawImage::_texture).Field("uvRect", &RawImage::_uvRect); }

// Without a texture there is nothing to make ready, so it reports no work.
bool RawImage::Prepare() { return _texture && _texture->Prepare(); }

void RawImage::Draw(const UIDrawContext& context) {
    context.Rect(context.rect, _texture.get(), _uvRect, DrawColor(context.alpha));
}

}  // namespace Engine
