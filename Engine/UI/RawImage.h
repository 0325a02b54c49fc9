#pragma once
#include <memory>

#include "Engine/UI/Graphic.h"

namespace Engine {

class Texture;

// A whole texture (or the part named by uvRect) drawn over the rect, tinted by the colour.
// Used for pictures made at run time, such as a video frame.
class RawImage : public Graphic {
    ENGINE_OBJECT(RawImage, Graphic)

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void texture(std::shared_ptr<Texture> value) { _texture = std::move(value); }
    // (x, y, width, height) in texture coordinates, origin bottom-left.
    Vector4 uvRect() const { return _uvRect; }
    void uvRect(const Vector4& value) { _uvRect = value; }

    void Draw(const UIDrawContext& context) override;
    bool Prepare() override;

private:
    std::shared_ptr<Texture> _texture;
    Vector4 _uvRect{0, 0, 1, 1};
};

}  // namespace Engine
