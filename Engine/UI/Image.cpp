/*
 * Draws a sprite, or a plain colour without one, as one quad, nine quads or a partial fill. Draw
 * fits the rect to the sprite's aspect, asks the texture for enough pixels, then branches on the
 * type. Prepare makes the same request from the layout size, before anything is drawn. A partial
 * radial fill of a textured sprite goes through a masked copy made on the CPU and kept in the
 * image between draws; the other paths send geometry straight to the context.
 */
#include "Engine/UI/Image.h"

#include <algorithm>
#include <cmath>

#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Engine/UI/RectTransform.h"

namespace Engine {

ENGINE_REGISTER(Image)

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Enum<Type>({{"Simple", Type::Simple}, {"Sliced", Type::Sliced}, {"Filled", Type::Filled}});
    t.Enum<FillMethod>({{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}});
    t.Field("sprite", &Image::_sprite)
        .Field("type", &Image::_type)
        .Field("fillMethod", &Image::_fillMethod)
        .Field("fillOrigin", &Image::_fillOrigin)
        .Field("fillClockwise", &Image::_fillClockwise)
        .Field("fillAmount", &Image::_fillAmount)
        .Field("preserveAspect", &Image::_preserveAspect)
        .Field("pixelsPerUnitMultiplier", &Image::_pixelsPerUnitMultiplier);
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    const Rect r = _sprite->rect();
    // Canvas units per sprite pixel, with 100 pixels per unit as one to one: a sprite 64 pixels
    // wide at 50 pixels per unit becomes 128 units wide.
    const float k = 100.0f / _sprite->pixelsPerUnit();
    auto& rt = RequireRectTransform(*this);
    rt.SetSize(0, r.width * k);
    rt.SetSize(1, r.height * k);
}

namespace {

bool Bordered(const Sprite& sprite) { return sprite.border() != Vector4(0, 0, 0, 0); }

}  // namespace

float Image::TextureScaleFor(const Rect& r, float pixelsX, float pixelsY) const {
    // Zero means there is nothing to ask for; RequestTextureScale ignores it.
    if (!_sprite || !_sprite->texture()) return 0;
    // Only the border's scale counts here, so the rect's size plays no part: 100 pixels per unit,
    // a multiplier of 2 and 3 screen pixels per canvas unit give 1.5.
    if (_type == Type::Sliced && Bordered(*_sprite))
        return 100.0f / _sprite->pixelsPerUnit() / _pixelsPerUnitMultiplier * std::max(pixelsX, pixelsY);
    const Rect sr = _sprite->rect();
    if (sr.width <= 0 || sr.height <= 0) return 0;
    // The more demanding axis decides, so neither runs short of pixels: a 50 x 50 sprite in a 100
    // x 75 rect at 2 pixels per unit gives max(4, 3) = 4.
    return std::max(r.width * pixelsX / sr.width, r.height * pixelsY / sr.height);
}

void Image::RequestTextureScale(float scale) {
    if (_sprite && _sprite->texture() && scale > 0) _sprite->texture()->RequestScale(scale);
}

bool Image::Prepare() {
    if (!_sprite || !_sprite->texture()) return false;
    // The layout's size without the Transform's scale: a picture that pops in starts at scale 0.
    const RectTransform& rt = RequireRectTransform(*this);
    Rect r = rt.rect();
    const Rect sr = _sprite->rect();
    // The same fit as in Draw, so the scale is asked for the size that will be shown. Sliced
    // images ignore preserveAspect in both places.
    if (_preserveAspect && _type != Type::Sliced && sr.height > 0) r = ImageGeometry::FitAspect(r, sr.width / sr.height);
    const float scale = rt.canvasScale();
    RequestTextureScale(TextureScaleFor(r, scale, scale));
    return _sprite->texture()->Prepare();
}

void Image::Draw(const UIDrawContext& context) {
    Rect r = context.rect;
    const Color color = DrawColor(context.alpha);
    const Texture* texture = _sprite ? _sprite->texture().get() : nullptr;
    Vector4 uv = _sprite ? _sprite->uvRect() : Vector4(0, 0, 1, 1);
    if (_preserveAspect && _sprite && _type != Type::Sliced) {
        const Rect sr = _sprite->rect();
        if (sr.height > 0) r = ImageGeometry::FitAspect(r, sr.width / sr.height);
    }
    if (texture) {
        // The size drawn now (with the animations' scale) and the layout's; the picture is made
        // again, larger, only when this asks for more than it holds.
        const float x = glm::length(Vector3(context.toScreen[0])), y = glm::length(Vector3(context.toScreen[1]));
        RequestTextureScale(std::max(TextureScaleFor(r, x, y), TextureScaleFor(r, context.scale, context.scale)));
    }
    switch (_type) {
        case Type::Simple: context.Rect(r, texture, uv, color); break;
        case Type::Sliced: DrawSliced(context, r, color); break;
        case Type::Filled:
            if (_fillMethod == FillMethod::Radial360) {
                DrawRadial(context, r, color);
            } else {
                // Cuts r and uv by the same share, so the picture is cropped rather than squeezed.
                // It works on the rect already fitted to the aspect, so half a fill is half of the
                // visible picture.
                ImageGeometry::LinearFill(r, uv, _fillMethod, _fillOrigin, fillAmount());
                context.Rect(r, texture, uv, color);
            }
            break;
    }
}

void Image::DrawSliced(const UIDrawContext& context, const Rect& r, Color color) {
    const Texture* texture = _sprite ? _sprite->texture().get() : nullptr;
    // One stretched quad when there is nothing to slice; the width test also keeps the divisions
    // by tw below away from zero.
    if (!texture || _sprite->border() == Vector4(0, 0, 0, 0) || texture->width() == 0) {
        context.Rect(r, texture, _sprite ? _sprite->uvRect() : Vector4(0, 0, 1, 1), color);
        return;
    }
    const Vector4 px = _sprite->border();
    const float k = 100.0f / _sprite->pixelsPerUnit() / _pixelsPerUnitMultiplier;
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // The border goes in twice, in canvas units for the positions and as a share of the texture
    // for the uvs: 16 pixels of a 64 pixel wide texture with k = 0.5 take 8 units and 0.25 in u.
    // When the rect is too small only the positions shrink, so the corners are squeezed but still
    // show whole.
    const auto s = ImageGeometry::Slice(r, px * k, _sprite->uvRect(), {px.x / tw, px.y / th, px.z / tw, px.w / th});
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            context.Rect({s.x[i], s.y[j], s.x[i + 1] - s.x[i], s.y[j + 1] - s.y[j]}, texture,
                         {s.u[i], s.v[j], s.u[i + 1] - s.u[i], s.v[j + 1] - s.v[j]}, color);
}

void Image::DrawRadial(const UIDrawContext& context, const Rect& r, Color color) {
    const float amount = fillAmount();
    if (amount <= 0) return;
    const Texture* texture = _sprite ? _sprite->texture().get() : nullptr;
    if (!texture) {
        for (const auto& t : ImageGeometry::RadialTriangles(r, _fillOrigin, _fillClockwise, amount)) context.Triangle(t[0], t[1], t[2], color);
        return;
    }
    // A full sweep covers the whole rect, so the sprite is drawn directly and no mask is made.
    if (amount >= 1) {
        context.Rect(r, texture, _sprite->uvRect(), color);
        return;
    }
    // A sweep's slanted edges cannot be drawn with rect-mapped quads, so the sprite is masked.
    if (const Texture* mask = RadialMask({r.width * context.scale, r.height * context.scale})) context.Rect(r, mask, {0, 0, 1, 1}, color);
}

// Expects a textured sprite, which DrawRadial has checked. The returned texture belongs to _mask,
// and later calls rewrite its pixels.
const Texture* Image::RadialMask(const Vector2& pixelSize) {
    const Texture* source = _sprite->texture().get();
    // Packs the fill into one number: the amount in steps of 1/1024, two bits of origin and one of
    // direction. An amount of 0.5 from origin 2, clockwise, gives 512 * 8 + 4 + 1 = 4101. Amounts
    // that round to the same step share a mask.
    const int key = static_cast<int>(std::lround(fillAmount() * 1024)) * 8 + (_fillOrigin & 3) * 2 + (_fillClockwise ? 1 : 0);
    if (_mask && _maskSource == source && _maskKey == key && _maskVersion == source->version()) return _mask.get();
    // The sprite rect in the stored pixels (fewer than the logical ones for a picture stored smaller).
    const auto& in = source->pixels();
    const int sw = source->storedWidth(), sh = source->storedHeight();
    // Stored pixels per logical pixel: a picture 128 wide stored at 64 gives 0.5, so a sprite rect
    // at x 32 and 40 wide is read from x 16, 20 wide.
    const float fx = static_cast<float>(sw) / source->width(), fy = static_cast<float>(sh) / source->height();
    const Rect sr = _sprite->rect();
    const int w = std::max(1, static_cast<int>(std::lround(sr.width * fx))), h = std::max(1, static_cast<int>(std::lround(sr.height * fy)));
    const int x0 = static_cast<int>(std::lround(sr.x * fx)), y0 = static_cast<int>(std::lround(sr.y * fy));
    // Starts fully transparent, so pixels skipped below for lying outside the source stay
    // invisible.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0);
    const float amount = fillAmount();
    for (int row = 0; row < h; ++row) {
        const int fromBottom = h - 1 - row;
        // Pixel rows run from the top while the sprite rect and the sweep count from the bottom.
        // With 64 stored rows and y0 = 16, the sprite's lowest row is 64 - 1 - 16 = 47.
        const int sourceRow = sh - 1 - (y0 + fromBottom);
        if (sourceRow < 0 || sourceRow >= sh) continue;
        for (int col = 0; col < w; ++col) {
            const int sx = x0 + col;
            if (sx < 0 || sx >= sw) continue;
            // Sampled at the pixel's centre, hence the half.
            const Vector2 unit{(col + 0.5f) / w, (fromBottom + 0.5f) / h};
            const float cover = ImageGeometry::RadialCoverage(unit, _fillOrigin, _fillClockwise, amount, pixelSize);
            const size_t i = (static_cast<size_t>(sourceRow) * sw + sx) * 4, o = (static_cast<size_t>(row) * w + col) * 4;
            out[o] = in[i], out[o + 1] = in[i + 1], out[o + 2] = in[i + 2];
            // Coverage scales alpha only; the colour is copied as it is.
            out[o + 3] = static_cast<uint8_t>(std::lround(in[i + 3] * cover));
        }
    }
    if (_mask) _mask->SetPixels(w, h, std::move(out));
    else _mask = Texture::FromPixels(w, h, std::move(out));
    _maskSource = source;
    _maskKey = key;
    _maskVersion = source->version();
    return _mask.get();
}

}  // namespace Engine
