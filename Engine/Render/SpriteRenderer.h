#pragma once
#include <memory>

#include "Engine/Render/Sprite.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

// Draws a sprite as a flat picture in the world, in its object's XY plane (facing the object's
// -Z axis, so an unrotated sprite faces a camera looking along +Z), sized by the sprite's pixels
// per unit and placed by its pivot; tinted by colour, alpha blended, unlit, seen from both sides.
class SpriteRenderer final : public Behaviour {
    ENGINE_OBJECT(SpriteRenderer, Behaviour)

    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void sprite(std::shared_ptr<Sprite> value) { _sprite = std::move(value); }
    Color color() const { return _color; }
    void color(Color value) { _color = value; }
    // Drawn after lower orders among transparent things at the same distance band.
    int sortingOrder() const { return _sortingOrder; }
    void sortingOrder(int value) { _sortingOrder = value; }
    // Asks that the sprite's picture be stored for being drawn where one world unit covers
    // screenPixelsPerUnit pixels (a vector picture is then made at about that size, with
    // TextureHeadroom to spare, rather than whole); the render system asks each frame it is drawn.
    static constexpr float TextureHeadroom = 1.25f;
    void RequestTextureScale(float screenPixelsPerUnit) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Sprite> _sprite;
    Color _color{1, 1, 1, 1};
    int _sortingOrder = 0;
};

}  // namespace Engine
