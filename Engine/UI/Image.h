#pragma once
#include <cstdint>
#include <memory>

#include "Engine/UI/Graphic.h"
#include "Engine/UI/ImageGeometry.h"

namespace Engine {

class Sprite;
class Texture;

// A sprite drawn in the rect, tinted by the colour; without a sprite, a plain colour rect.
//   Simple: the whole sprite stretched over the rect (or fitted, with preserveAspect).
//   Sliced: nine pieces cut at the sprite's border, corners unstretched.
//   Filled: only fillAmount (0..1) of it, horizontally, vertically or as a 360 degree sweep.
class Image : public Graphic {
    ENGINE_OBJECT(Image, Graphic)

    enum class Type { Simple, Sliced, Filled };
    using FillMethod = ImageGeometry::FillMethod;
    // fillOrigin values: horizontal Left 0 / Right 1; vertical Bottom 0 / Top 1;
    // radial Bottom 0, Right 1, Top 2, Left 3.

    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void sprite(std::shared_ptr<Sprite> value) { _sprite = std::move(value); }
    Type imageType() const { return _type; }
    void imageType(Type value) { _type = value; }
    FillMethod fillMethod() const { return _fillMethod; }
    void fillMethod(FillMethod value) { _fillMethod = value; }
    int fillOrigin() const { return _fillOrigin; }
    void fillOrigin(int value) { _fillOrigin = value; }
    bool fillClockwise() const { return _fillClockwise; }
    void fillClockwise(bool value) { _fillClockwise = value; }
    // Always within 0..1.
    float fillAmount() const { return Math::Clamp01(_fillAmount); }
    void fillAmount(float value) { _fillAmount = Math::Clamp01(value); }
    bool preserveAspect() const { return _preserveAspect; }
    void preserveAspect(bool value) { _preserveAspect = value; }
    // Sliced borders are the sprite's border in pixels at the sprite's pixels per unit (100 pixels
    // per unit: one canvas unit per pixel), divided by this.
    float pixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
    void pixelsPerUnitMultiplier(float value) { _pixelsPerUnitMultiplier = value > 0 ? value : 1.0f; }

    // Sets the size to the sprite's natural size in canvas units.
    void SetNativeSize();

    void Draw(const UIDrawContext& context) override;
    // Asks for the sprite's picture at the size the layout shows it, then uploads it. A pop or
    // pulse that draws it larger asks for more when drawn (rasterised again then, a fraction of a
    // millisecond for an icon, and kept at that size from then on).
    bool Prepare() override;

    // The part of the texture's logical size that shows the sprite pixel for pixel with r (in the
    // image's frame) drawn at pixelsX x pixelsY screen pixels per unit: the sprite rect's for
    // simple and filled images, the border's for sliced ones (their middle is stretched anyway).
    float TextureScaleFor(const Rect& r, float pixelsX, float pixelsY) const;

private:
    void RequestTextureScale(float scale);
    void DrawSliced(const UIDrawContext& context, const Rect& r, Color color);
    void DrawRadial(const UIDrawContext& context, const Rect& r, Color color);
    const Texture* RadialMask(const Vector2& pixelSize);

    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;
    bool _preserveAspect = false;
    float _pixelsPerUnitMultiplier = 1.0f;

    // A textured radial fill draws the sprite masked on the CPU, re-made when the fill changes.
    std::shared_ptr<Texture> _mask;
    const Texture* _maskSource = nullptr;
    int _maskKey = -1;
    uint64_t _maskVersion = 0;  // the source's, so a source made again at a new size re-makes it
};

}  // namespace Engine
