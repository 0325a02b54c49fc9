#pragma once
#include <memory>

#include "Engine/Core/Asset.h"
#include "Engine/Render/Texture.h"

namespace Engine {

// A rectangle of a texture with a pivot, a world size (pixels per unit) and a nine-slice border.
// Every image file is also a sprite of its whole picture ("Icons/Star").
// Authored as {"type": "Sprite", "fields": {"texture": path, "rect": [x, y, w, h], ...}}.
class Sprite final : public Asset {
    ENGINE_OBJECT(Sprite, Asset)

    // A sprite of the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void texture(std::shared_ptr<Texture> value) { _texture = std::move(value); }
    // In texture pixels, origin at the bottom-left of the image; empty means the whole texture.
    Rect rect() const;
    void rect(const Rect& value) { _rect = {value.x, value.y, value.width, value.height}; }
    // Normalised inside the rect, (0.5, 0.5) is the centre.
    Vector2 pivot() const { return _pivot; }
    void pivot(const Vector2& value) { _pivot = value; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    void pixelsPerUnit(float value) { _pixelsPerUnit = value > 0 ? value : 100.0f; }
    // Nine-slice border in pixels: left, bottom, right, top.
    Vector4 border() const { return _border; }
    void border(const Vector4& value) { _border = value; }

    // The rect in texture coordinates (x, y, width, height), origin bottom-left: the uvRect the
    // sprite batch takes.
    Vector4 uvRect() const;
    // The size in world units (rect size / pixels per unit).
    Vector2 worldSize() const;

private:
    std::shared_ptr<Texture> _texture;
    Vector4 _rect{0, 0, 0, 0};
    Vector2 _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = 100.0f;
    Vector4 _border{0, 0, 0, 0};
};

}  // namespace Engine
