/*
 * Draws the pieces of a layout with SDL_ttf, packs them into one RGBA picture and places that in
 * the shared TextAtlas. Get looks a mesh up by key and calls Rasterize only when no usable one is
 * alive. The cache holds weak pointers, so a mesh and its atlas block last only as long as
 * somebody outside holds the mesh.
 */
#include "Engine/UI/TextMesh.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "Engine/Render/Texture.h"
#include "Engine/UI/Font.h"

namespace Engine {
namespace {

// Owns its surface by hand: Rasterize frees it once the pixels are copied.
struct Picture {
    SDL_Surface* surface = nullptr;  // RGBA32
    TextMesh::Quad quad;
};

// The glyphs are white so that colour can be given at draw time. The caller frees the result,
// which is null for empty text or a failed render.
SDL_Surface* Render(TTF_Font* handle, const std::string& text) {
    if (!handle || text.empty()) return nullptr;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(handle, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    return rgba;
}

}  // namespace

std::shared_ptr<TextMesh> TextMesh::Rasterize(TextLayout layout, const Font& font, int outline) {
    auto mesh = std::make_shared<TextMesh>();
    std::vector<Picture> pictures;
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const auto& line = layout.lines[li];
        for (const auto& piece : line.pieces) {
            TTF_Font* plain = font.Handle(piece.pixelSize, piece.style);
            if (!plain) continue;
            // This is the top of the piece, moved down so that mixed sizes share a baseline: with
            // a line ascent of 40 and a font ascent of 30 it sits 10 pixels lower.
            const float baseline = line.top + static_cast<float>(line.ascent - TTF_FontAscent(plain));
            for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
                const bool isOutline = pass == 0;
                SDL_Surface* s = Render(isOutline ? font.Handle(piece.pixelSize, piece.style, outline) : plain, piece.text);
                if (!s) continue;
                // An outlined glyph picture is larger by the outline on every side, so it moves
                // left and up by that much to stay centred on the fill.
                const float shift = isOutline ? static_cast<float>(outline) : 0.0f;
                Picture p;
                p.surface = s;
                p.quad.run = piece.run;
                p.quad.line = li;
                p.quad.outline = isOutline;
                p.quad.offset = {piece.x - shift, baseline - shift};
                p.quad.size = {static_cast<float>(s->w), static_cast<float>(s->h)};
                pictures.push_back(p);
            }
        }
    }
    // Shelf packing, one pixel apart so that filtering never bleeds between pieces.
    // The shelves fit an atlas page (wider only for a wider piece), and are no wider than
    // all the pieces side by side: a short label takes a small block.
    int widest = 1, row = 0;
    for (const auto& p : pictures) widest = std::max(widest, p.surface->w), row += p.surface->w + 1;
    // Pieces 60 and 40 wide give row 102 and a width of 104, enough for one shelf. A 600 pixel
    // piece gives 602, wider than a page, and so gets its own texture.
    const int atlasWidth = std::min(4096, std::max(widest, std::min(row, TextAtlas::PageWidth - 2))) + 2;
    int x = 1, y = 1, shelf = 0;
    for (auto& p : pictures) {
        if (x + p.surface->w + 1 > atlasWidth) x = 1, y += shelf + 1, shelf = 0;
        p.quad.atlas = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(p.surface->w), static_cast<float>(p.surface->h)};
        x += p.surface->w + 1;
        shelf = std::max(shelf, p.surface->h);
    }
    // Without any pictures this is 1 + 0 + 1 = 2, so Place still receives a positive size.
    const int atlasHeight = y + shelf + 1;
    std::vector<uint8_t> pixels(static_cast<size_t>(atlasWidth) * atlasHeight * 4, 0);
    for (auto& p : pictures) {
        SDL_LockSurface(p.surface);
        const auto* src = static_cast<const uint8_t*>(p.surface->pixels);
        // Copied row by row because a surface's pitch may exceed its width times 4.
        for (int row = 0; row < p.surface->h; ++row)
            std::memcpy(&pixels[(static_cast<size_t>(p.quad.atlas.y + row) * atlasWidth + static_cast<size_t>(p.quad.atlas.x)) * 4],
                        src + static_cast<size_t>(row) * p.surface->pitch, static_cast<size_t>(p.surface->w) * 4);
        SDL_UnlockSurface(p.surface);
        SDL_FreeSurface(p.surface);
        mesh->quads.push_back(p.quad);
    }
    // Outlines first, so the fill lands on top of every outline.
    std::stable_sort(mesh->quads.begin(), mesh->quads.end(), [](const Quad& a, const Quad& b) { return a.outline > b.outline; });
    mesh->block = TextAtlas::Shared().Place(atlasWidth, atlasHeight, pixels);
    if (mesh->block) {
        mesh->texture = mesh->block->page();
        // Quads were packed relative to the picture and now become positions on the page.
        for (auto& q : mesh->quads) q.atlas.x += static_cast<float>(mesh->block->x()), q.atlas.y += static_cast<float>(mesh->block->y());
    }
    mesh->layout = std::move(layout);
    return mesh;
}

std::shared_ptr<const TextMesh> TextMesh::Get(const std::string& key, TextLayout layout, const Font& font, int outline) {
    static std::map<std::string, std::weak_ptr<const TextMesh>> cache;
    if (auto it = cache.find(key); it != cache.end())
        if (auto live = it->second.lock(); live && !(live->texture && live->texture->contentLost())) return live;
    // Dead entries are swept only once the map passes 512; entries for live meshes stay.
    if (cache.size() > 512) std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    std::shared_ptr<const TextMesh> mesh = Rasterize(std::move(layout), font, outline);
    cache[key] = mesh;
    return mesh;
}

}  // namespace Engine
