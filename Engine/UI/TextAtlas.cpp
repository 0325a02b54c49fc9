#include "Engine/UI/TextAtlas.h"

#include <algorithm>

#include "Engine/Render/Texture.h"

namespace Engine {

TextAtlas& TextAtlas::Shared() {
    // Never destroyed: blocks held by objects that outlive static destruction still give back.
    static TextAtlas* atlas = new TextAtlas;
    return *atlas;
}

TextAtlas::Block::~Block() { TextAtlas::Shared().Give(_page.get(), _x, _y, _width, _height); }

size_t TextAtlas::pageCount() const { return _pages.size(); }

// Shelves of one height each, filled left to right; a block goes on the first shelf of its height
// (or up to a quarter taller) with room, else on a new shelf, else on an emptied shelf tall enough.
bool TextAtlas::Take(Page& page, int width, int height, int& x, int& y) {
    const auto fits = [&](const Shelf& shelf) { return shelf.height >= height && shelf.height <= height + height / 4 + 2; };
    const auto takeFrom = [&](Shelf& shelf) {
        for (auto span = shelf.free.begin(); span != shelf.free.end(); ++span) {
            if (span->width < width) continue;
            x = span->x;
            y = shelf.y;
            span->x += width;
            span->width -= width;
            if (span->width == 0) shelf.free.erase(span);
            ++shelf.used;
            ++page.used;
            return true;
        }
        return false;
    };
    for (auto& shelf : page.shelves)
        if (fits(shelf) && takeFrom(shelf)) return true;
    if (page.top + height <= PageHeight) {
        page.shelves.push_back({page.top, height, {{0, PageWidth}}, 0});
        page.top += height;
        return takeFrom(page.shelves.back());
    }
    for (auto& shelf : page.shelves)
        if (shelf.used == 0 && shelf.height >= height && takeFrom(shelf)) return true;
    return false;
}

std::unique_ptr<TextAtlas::Block> TextAtlas::Place(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return nullptr;
    if (width > PageWidth || height > PageHeight) {
        auto texture = Texture::FromPixels(width, height, rgba);
        if (!texture) return nullptr;
        texture->name("Text");
        _pages.push_back({texture, texture.get(), true, height, {}, 1});
        return std::make_unique<Block>(std::move(texture), 0, 0, width, height);
    }
    int x = 0, y = 0;
    for (auto& page : _pages) {
        if (page.own) continue;
        auto texture = page.texture.lock();
        // A page lost with its context takes nothing new: its texts make their pictures again.
        if (texture && !texture->contentLost() && Take(page, width, height, x, y)) {
            texture->WriteRegion(x, y, width, height, rgba.data(), static_cast<size_t>(width) * 4, true);
            return std::make_unique<Block>(std::move(texture), x, y, width, height);
        }
    }
    auto texture = Texture::FromPixels(PageWidth, PageHeight, std::vector<uint8_t>());
    texture->name("Text atlas");
    texture->keepPixels(false);  // its texts can be rasterised again
    Page page{texture, texture.get(), false, 0, {}, 0};
    Take(page, width, height, x, y);
    texture->WriteRegion(x, y, width, height, rgba.data(), static_cast<size_t>(width) * 4, true);
    _pages.push_back(std::move(page));
    return std::make_unique<Block>(std::move(texture), x, y, width, height);
}

void TextAtlas::Give(Texture* texture, int x, int y, int width, int) {
    const auto it = std::find_if(_pages.begin(), _pages.end(), [&](const Page& p) { return p.identity == texture; });
    if (it == _pages.end()) return;
    Page& page = *it;
    if (--page.used <= 0) {
        _pages.erase(it);  // its last block: the texture goes with the block
        return;
    }
    // The block's old pixels stay until a new block is written over them: every block carries
    // its own transparent border, so nothing samples outside its own block.
    for (auto& shelf : page.shelves) {
        if (shelf.y != y) continue;
        auto at = std::lower_bound(shelf.free.begin(), shelf.free.end(), x, [](const Span& s, int v) { return s.x < v; });
        at = shelf.free.insert(at, {x, width});
        if (at + 1 != shelf.free.end() && at->x + at->width == (at + 1)->x) {
            at->width += (at + 1)->width;
            shelf.free.erase(at + 1);
        }
        if (at != shelf.free.begin() && (at - 1)->x + (at - 1)->width == at->x) {
            (at - 1)->width += at->width;
            shelf.free.erase(at);
        }
        --shelf.used;
        break;
    }
    // Trailing empty shelves give their height back.
    while (!page.shelves.empty() && page.shelves.back().used == 0) {
        page.top = page.shelves.back().y;
        page.shelves.pop_back();
    }
}

}  // namespace Engine
