/*
 * Turns a string and its style into textured quads in a canvas rect, redoing only the steps whose
 * inputs changed. Prepare and Draw both go through MeshIn, which has LayoutIn bring the lines up
 * to date and then fetches a glyph picture if the old one no longer serves. LayoutIn signals a new
 * layout by clearing _meshKey, so it must run before MeshIn tests that key. Layouts and quads are
 * in pixels and rects in canvas units, with ppu converting between them. Tint, alignment and
 * shadow enter only in Draw, so changing them reuses the picture.
 */
#include "Engine/UI/Text.h"

#include "Engine/Scene/GameObject.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Render/GL.h"
#include "Engine/Render/Texture.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Font.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/TextMesh.h"

namespace Engine {

ENGINE_REGISTER(Text)

void Text::Reflect(TypeBuilder<Text>& t) {
    RegisterTextAnchorNames();
    t.Field("text", &Text::_text)
        .Field("font", &Text::_font)
        .Field("fontSize", &Text::_fontSize)
        .Field("alignment", &Text::_alignment)
        .Field("bold", &Text::_bold)
        .Field("wrap", &Text::_wrap)
        .Field("richText", &Text::_richText)
        .Field("bestFit", &Text::_bestFit)
        .Field("minFontSize", &Text::_minFontSize)
        .Field("lineSpacing", &Text::_lineSpacing)
        .Field("outlineColor", &Text::_outlineColor)
        .Field("outlineWidth", &Text::_outlineWidth)
        .Field("shadowColor", &Text::_shadowColor)
        .Field("shadowOffset", &Text::_shadowOffset);
}

Text::Text() { _raycastTarget = false; }

const std::shared_ptr<Font>& Text::font() const { return _font ? _font : Font::Default(); }

// Names a picture for the cache that labels share. The separator keeps the text from running into
// the font id: "a1" with font 2 and "a" with font 12 would otherwise both begin "a12".
std::string Text::Key(float ppu, float maxWidth, float size, int outline) const {
    const Font* f = font().get();
    return _text + '\x1f' + std::to_string(f ? f->instanceId() : 0) + ':' + std::to_string(TextLayout::PixelSize(size, ppu)) + ':' +
           std::to_string(ppu) + ':' + (_bold ? 'b' : '-') + (_richText ? 'r' : '-') + ':' + std::to_string(static_cast<int>(maxWidth)) + ':' +
           std::to_string(_lineSpacing) + ':' + std::to_string(outline);
}

// box and maxWidth are in pixels here, while the result is in canvas units. If even the smallest
// size does not fit, it is returned all the same.
float Text::FittedSize(const Font& f, float ppu, float maxWidth, const Vector2& box) {
    if (!_bestFit) return _fontSize;
    // The largest whole pixel size whose layout fits, searched by halving.
    int lo = TextLayout::PixelSize(std::min(_minFontSize, _fontSize), ppu), hi = TextLayout::PixelSize(_fontSize, ppu);
    // Width is tested only without wrapping, since a wrapped layout is already broken at maxWidth.
    // The half pixel forgives rounding.
    const auto fits = [&](int px) {
        const float size = px / ppu;
        const auto layout = TextLayout::Build(RichText::Parse(_text, _richText, size, _bold ? Font::Bold : 0), f, ppu, maxWidth, _lineSpacing);
        return layout.height <= box.y + 0.5f && (maxWidth > 0 || layout.width <= box.x + 0.5f);
    };
    if (fits(hi)) return _fontSize;
    while (lo < hi) {
        // Rounding up keeps the loop moving: with lo 10 and hi 11 it tries 11 and ends either way,
        // where rounding down could try 10 forever.
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    return lo / ppu;
}

const TextLayout& Text::Layout() {
    const auto* rt = GetComponent<RectTransform>();
    if (!rt) return LayoutIn(nullptr);
    const Rect r = rt->rect();
    return LayoutIn(&r);
}

const TextLayout& Text::LayoutIn(const Rect* rect) {
    const Font* f = font().get();
    if (!f) {
        _layout = {};
        _laidOut = false;
        return _layout;
    }
    const float ppu = Canvas::ScaleFactor();
    const Rect r = rect ? *rect : Rect{0, 0, 0, 0};
    const float maxWidth = _wrap && rect ? r.width * ppu : 0.0f;
    // The box counts as an input only for best fit, so otherwise a change of height alone causes
    // no new layout.
    const Vector2 box = _bestFit ? Vector2(r.width, r.height) : Vector2(0, 0);
    const bool same = _laidOut && _inputs.text == _text && _inputs.font == f->instanceId() && _inputs.ppu == ppu && _inputs.maxWidth == maxWidth &&
                      _inputs.fontSize == _fontSize && _inputs.lineSpacing == _lineSpacing && _inputs.minFontSize == _minFontSize && _inputs.box == box &&
                      _inputs.bold == _bold && _inputs.rich == _richText && _inputs.bestFit == _bestFit;
    if (!same) {
        _inputs = {_text, f->instanceId(), ppu, maxWidth, _fontSize, _lineSpacing, _minFontSize, box, _bold, _richText, _bestFit};
        _fittedSize = FittedSize(*f, ppu, maxWidth, {r.width * ppu, r.height * ppu});
        _runs = RichText::Parse(_text, _richText, _fittedSize, _bold ? Font::Bold : 0);
        _layout = TextLayout::Build(_runs, *f, ppu, maxWidth, _lineSpacing);
        // The outline stays 0 here because MeshIn appends it; it does not affect the layout.
        _layoutKey = Key(ppu, maxWidth, _fittedSize, 0);
        _laidOut = true;
        _meshKey.clear();
    }
    return _layout;
}

Vector2 Text::preferredSize() {
    const auto& layout = Layout();
    const float ppu = Canvas::ScaleFactor();
    return {layout.width / ppu, layout.height / ppu};
}

float Text::shownFontSize() {
    Layout();
    return _fittedSize;
}

bool Text::MeshIn(const Rect& rect) {
    if (_text.empty()) {
        _mesh.reset();  // gives its block back to the atlas
        _meshKey.clear();
        return false;
    }
    const auto& f = font();
    if (!f) return false;
    const TextLayout& layout = LayoutIn(&rect);
    const float ppu = Canvas::ScaleFactor();
    // A positive outline is at least one pixel: 0.2 units at ppu 1 rounds to 0 and becomes 1,
    // while 1.5 at ppu 2 gives 3.
    const int outline = _outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(_outlineWidth * ppu))) : 0;
    // A picture lost with its context is rasterised again.
    const bool lost = _mesh && _mesh->texture && _mesh->texture->contentLost();
    if (!_meshKey.empty() && _mesh && outline == _meshOutline && !lost) return false;
    _meshKey = _layoutKey + ":o" + std::to_string(outline);
    _mesh = TextMesh::Get(_meshKey, layout, *f, outline);
    _meshOutline = outline;
    return true;
}

bool Text::Prepare() {
    if (!GL::ready()) return false;
    const Rect rect = rectTransform().rect();
    bool made = MeshIn(rect);
    // The texture's Prepare stands left of the || so that it runs even when MeshIn has just made a
    // picture.
    if (_mesh && _mesh->texture) made = _mesh->texture->Prepare() || made;
    return made;
}

void Text::Draw(const UIDrawContext& context) {
    MeshIn(context.rect);
    if (_text.empty() || !font() || !_mesh) return;
    const TextLayout& layout = _layout;
    const float ppu = Canvas::ScaleFactor();
    const int outline = _meshOutline;
    const TextMesh& mesh = *_mesh;
    if (!mesh.texture || mesh.quads.empty()) return;

    const Rect r = context.rect;
    const Vector2 align = AnchorFraction(_alignment);
    // y grows upward, and align.y is the share of the spare height left above the block. A 40
    // pixel block at ppu 2 is 20 units high; centred in a rect from 0 to 100, its top is 100 - 80
    // * 0.5 = 60.
    const float blockTop = r.y + r.height - (r.height - layout.height / ppu) * align.y;
    const float tw = static_cast<float>(mesh.texture->width()), th = static_cast<float>(mesh.texture->height());
    const Color base = DrawColor(context.alpha);
    const auto place = [&](const TextMesh::Quad& q, const Vector2& shift) {
        const float lineWidth = layout.lines[q.line].width / ppu;
        const float x = r.x + (r.width - lineWidth) * align.x + q.offset.x / ppu + shift.x;
        const float top = blockTop - q.offset.y / ppu + shift.y;
        return Rect{x, top - q.size.y / ppu, q.size.x / ppu, q.size.y / ppu};
    };
    const auto uv = [&](const TextMesh::Quad& q) {
        // Atlas rows count from the top but v from the bottom: on a 256 pixel page, a quad at row
        // 10 and 30 high starts at v = 216 / 256.
        return Vector4(q.atlas.x / tw, (th - q.atlas.y - q.atlas.height) / th, q.atlas.width / tw, q.atlas.height / th);
    };
    const auto runColor = [&](size_t run) {
        if (run >= _runs.size() || !_runs[run].colored) return base;
        const Color c = _runs[run].color;
        return Color{c.r * tint().r, c.g * tint().g, c.b * tint().b, c.a * base.a};
    };
    // With an outline only the outline quads cast the shadow, since casting the fill as well would
    // darken the overlap twice.
    if (_shadowOffset != Vector2(0, 0)) {
        Color shadow = _shadowColor;
        shadow.a *= base.a;
        for (const auto& q : mesh.quads)
            if (q.outline == (outline > 0)) context.Rect(place(q, _shadowOffset), mesh.texture.get(), uv(q), shadow);
    }
    for (const auto& q : mesh.quads) {
        Color c = runColor(q.run);
        if (q.outline) c = {_outlineColor.r, _outlineColor.g, _outlineColor.b, _outlineColor.a * base.a};
        context.Rect(place(q, {0, 0}), mesh.texture.get(), uv(q), c);
    }
}

}  // namespace Engine
