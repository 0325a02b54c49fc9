/*
 * Describes a part of a texture in pixels and derives its texture coordinates and world size, both
 * from rect(), which falls back to the whole texture.
 */
#include "Engine/Render/Sprite.h"

namespace Engine {

ENGINE_REGISTER(Sprite)

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
    t.Field("texture", &Sprite::_texture)
        .Field("rect", &Sprite::_rect)
        .Field("pivot", &Sprite::_pivot)
        .Field("pixelsPerUnit", &Sprite::_pixelsPerUnit)
        .Field("border", &Sprite::_border);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->_texture = std::move(texture);
    // Through the setter, which turns zero or a negative value into 100, so worldSize never
    // divides by zero here.
    sprite->pixelsPerUnit(pixelsPerUnit);
    return sprite;
}

Rect Sprite::rect() const {
    if (_rect.z > 0 && _rect.w > 0) return {_rect.x, _rect.y, _rect.z, _rect.w};
    if (!_texture) return {};
    return {0, 0, static_cast<float>(_texture->width()), static_cast<float>(_texture->height())};
}

Vector4 Sprite::uvRect() const {
    if (!_texture || _texture->width() == 0) return {0, 0, 1, 1};
    const Rect r = rect();
    const float w = static_cast<float>(_texture->width()), h = static_cast<float>(_texture->height());
    // A rect of (64, 0, 32, 32) in a 128 x 64 texture gives (0.5, 0, 0.25, 0.5).
    return {r.x / w, r.y / h, r.width / w, r.height / h};
}

Vector2 Sprite::worldSize() const {
    const Rect r = rect();
    return {r.width / _pixelsPerUnit, r.height / _pixelsPerUnit};
}

}  // namespace Engine
