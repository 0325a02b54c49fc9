#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/UI/TextAtlas.h"
#include "Engine/UI/TextLayout.h"

namespace Engine {

class Font;
class Texture;

// Laid-out text rasterised with SDL2_ttf into one block of white glyphs (their alpha is the
// coverage) on a page of the shared text atlas, with one quad per piece of a line, so each piece
// takes its colour when drawn and a colour change needs no new picture. With an outline, each
// piece also has a wider outlined copy drawn first. Meshes are shared by every text with the same
// key (text, font, size, style, wrapping width, outline) while one of them holds it; the last one
// to let go gives the block back to the atlas.
struct TextMesh {
    struct Quad {
        size_t run = 0;
        size_t line = 0;
        bool outline = false;
        Rect atlas;       // in page pixels, from the top-left
        Vector2 offset;   // top-left of the glyph picture from the line's start and the block's top, px
        Vector2 size;     // px
    };
    TextLayout layout;
    std::shared_ptr<Texture> texture;  // the atlas page holding block
    std::unique_ptr<TextAtlas::Block> block;
    std::vector<Quad> quads;

    // The mesh for a key, made by rasterising layout when no live one exists.
    static std::shared_ptr<const TextMesh> Get(const std::string& key, TextLayout layout, const Font& font, int outline);
    static std::shared_ptr<TextMesh> Rasterize(TextLayout layout, const Font& font, int outline);
};

}  // namespace Engine
