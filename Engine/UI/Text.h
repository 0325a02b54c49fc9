#pragma once
#include <memory>
#include <string>

#include "Engine/UI/Graphic.h"
#include "Engine/UI/TextAnchor.h"
#include "Engine/UI/TextLayout.h"

namespace Engine {

class Font;
struct TextMesh;

// A text label. "\n" breaks lines; with richText, <b>, <i>, <color=#rrggbb> and <size=n> style
// parts of it (see RichText). fontSize and sizes in tags are canvas units; the glyphs are
// rasterised at the canvas's pixel size, once per distinct text, size and style, and only again
// when one of those changes — a colour change or a tween of the colour costs no new picture.
// The block of lines is placed in the rect by alignment; with wrap, lines break at the rect's
// width; with bestFit the size shrinks (down to minFontSize) until the text fits the rect.
// An outline (outlineWidth > 0) and a drop shadow (shadowOffset not zero) keep it readable over
// the 3D view. A text catches no presses unless raycastTarget is set.
class Text : public Graphic {
    ENGINE_OBJECT(Text, Graphic)

    Text();

    const std::string& text() const { return _text; }
    void text(std::string value) { _text = std::move(value); }
    // The font; the default font when none is set.
    const std::shared_ptr<Font>& font() const;
    void font(std::shared_ptr<Font> value) { _font = std::move(value); }
    float fontSize() const { return _fontSize; }
    void fontSize(float value) { _fontSize = value; }
    TextAnchor alignment() const { return _alignment; }
    void alignment(TextAnchor value) { _alignment = value; }
    bool bold() const { return _bold; }
    void bold(bool value) { _bold = value; }
    bool wrap() const { return _wrap; }
    void wrap(bool value) { _wrap = value; }
    bool richText() const { return _richText; }
    void richText(bool value) { _richText = value; }
    bool bestFit() const { return _bestFit; }
    void bestFit(bool value) { _bestFit = value; }
    float minFontSize() const { return _minFontSize; }
    void minFontSize(float value) { _minFontSize = value; }
    float lineSpacing() const { return _lineSpacing; }
    void lineSpacing(float value) { _lineSpacing = value; }
    Color outlineColor() const { return _outlineColor; }
    void outlineColor(const Color& value) { _outlineColor = value; }
    float outlineWidth() const { return _outlineWidth; }
    void outlineWidth(float value) { _outlineWidth = value; }
    Color shadowColor() const { return _shadowColor; }
    void shadowColor(const Color& value) { _shadowColor = value; }
    Vector2 shadowOffset() const { return _shadowOffset; }
    void shadowOffset(const Vector2& value) { _shadowOffset = value; }

    // The lines as laid out in the current rect (measured, nothing rasterised).
    const TextLayout& Layout();
    int lineCount() { return static_cast<int>(Layout().lines.size()); }
    // The size of the laid-out block in canvas units.
    Vector2 preferredSize();
    // The font size used after best fit.
    float shownFontSize();

    void Draw(const UIDrawContext& context) override;
    bool Prepare() override;

private:
    // Lays out in rect and finds or makes the glyph picture for it; true when it made one.
    bool MeshIn(const Rect& rect);
    const TextLayout& LayoutIn(const Rect* rect);
    float FittedSize(const Font& font, float ppu, float maxWidth, const Vector2& box);
    std::string Key(float ppu, float maxWidth, float size, int outline) const;

    std::string _text;
    std::shared_ptr<Font> _font;
    float _fontSize = 48;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _bold = false;
    bool _wrap = true;
    bool _richText = true;
    bool _bestFit = false;
    float _minFontSize = 10;
    float _lineSpacing = 1;
    Color _outlineColor{0, 0, 0, 1};
    float _outlineWidth = 0;
    Color _shadowColor{0, 0, 0, 0.5f};
    Vector2 _shadowOffset{0, 0};

    // What the layout was made from; compared each frame instead of rebuilding a key.
    struct Inputs {
        std::string text;
        uint64_t font = 0;
        float ppu = 0, maxWidth = 0, fontSize = 0, lineSpacing = 0, minFontSize = 0;
        Vector2 box{0, 0};
        bool bold = false, rich = false, bestFit = false;
        bool operator==(const Inputs&) const = default;
    };
    Inputs _inputs;
    bool _laidOut = false;
    std::string _layoutKey;
    TextLayout _layout;
    float _fittedSize = 0;
    std::shared_ptr<const TextMesh> _mesh;
    std::string _meshKey;
    int _meshOutline = 0;
    std::vector<TextRun> _runs;
};

}  // namespace Engine
