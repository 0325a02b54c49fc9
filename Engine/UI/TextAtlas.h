#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Texture;

// Shared pages for the pictures of texts. Each laid-out text's picture takes a block of a page,
// and gives it back when the last text showing it lets go, so a changing counter writes its new
// value into space the old one left instead of making a texture per value, and every text on
// screen samples the same few textures. Pages are PageWidth x PageHeight pixels (powers of two,
// so every text picture shares one sampler variant with the interface's pictures); a picture too
// big for a page gets a texture of its own size. A page nothing uses any more is freed. A block is
// only ever written while no text draws from it, so a page's version (what a cached picture of the
// interface compares) does not change when a counter writes its next value.
class TextAtlas {
public:
    static constexpr int PageWidth = 512;   // a line of the widest counters fits
    static constexpr int PageHeight = 256;

    // A block of a page, given back when destroyed.
    class Block {
    public:
        Block(std::shared_ptr<Texture> page, int x, int y, int width, int height) : _page(std::move(page)), _x(x), _y(y), _width(width), _height(height) {}
        ~Block();
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        const std::shared_ptr<Texture>& page() const { return _page; }
        int x() const { return _x; }
        int y() const { return _y; }

    private:
        std::shared_ptr<Texture> _page;
        int _x, _y, _width, _height;
    };

    // The atlas every text uses.
    static TextAtlas& Shared();

    // A block of width x height pixels holding rgba (rows top first, tightly packed); nullptr when
    // the sizes are not positive.
    std::unique_ptr<Block> Place(int width, int height, const std::vector<uint8_t>& rgba);

    // Pages alive now (for tests and measurements).
    size_t pageCount() const;

private:
    struct Span {
        int x, width;
    };
    struct Shelf {
        int y, height;
        std::vector<Span> free;  // by x, never touching
        int used = 0;
    };
    struct Page {
        std::weak_ptr<Texture> texture;
        Texture* identity = nullptr;
        bool own = false;  // made for one picture bigger than a page
        int top = 0;       // height taken by shelves
        std::vector<Shelf> shelves;
        int used = 0;
    };
    bool Take(Page& page, int width, int height, int& x, int& y);
    void Give(Texture* page, int x, int y, int width, int height);

    // Every page with a block in use; the blocks own the page textures, so a page goes with its
    // last block.
    std::vector<Page> _pages;
};

}  // namespace Engine
