#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Asset.h"
#include "Engine/Render/GL.h"

namespace Engine {

// An RGBA8 image with straight (not premultiplied) alpha, rows stored top row first. It is sent
// to the GPU on first use while a context exists. A texture read from a file knows its size at
// once but decodes its pixels only when they are first needed (headless runs that never draw never
// decode), and lets go of them once they are on the GPU, since it can read them again.
class Texture final : public Asset {
    ENGINE_OBJECT(Texture, Asset)

    Texture() = default;
    ~Texture() override;

    // A texture of width x height pixels from RGBA bytes, top row first; empty pixels give a
    // transparent image. Returns nullptr when the sizes do not match.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgba);
    // A shared 1 x 1 white texture, for untextured drawing.
    static const std::shared_ptr<Texture>& White();
    // Reads pixels from elsewhere when first needed: decode returns width x height RGBA bytes, or
    // nothing with the reason in error (the texture is then transparent, and the reason logged).
    using Decoder = std::function<std::vector<uint8_t>(std::string* error)>;
    static std::shared_ptr<Texture> FromDecoder(int width, int height, Decoder decode);
    // A picture that can be made at any size up to width x height (a vector picture): decode
    // returns RGBA bytes of the size it is asked for. It is stored at the size its users ask for
    // with RequestScale (the whole size when none asked before it was first needed).
    using SizedDecoder = std::function<std::vector<uint8_t>(int width, int height, std::string* error)>;
    static std::shared_ptr<Texture> FromSizedDecoder(int width, int height, SizedDecoder decode);

    // The logical size: sprite rects and borders are in these pixels, whatever size is stored.
    int width() const { return _width; }
    int height() const { return _height; }
    // The size the pixels are stored at (on the CPU and the GPU), or will be when next decoded:
    // the logical size, or less for a sized picture whose users asked for less.
    int storedWidth() const;
    int storedHeight() const;
    // Asks that a sized picture be stored at no less than scale (0..1) of its logical size in each
    // direction. The stored scale only grows, in steps of ScaleStep (16 pixels of a 256-pixel
    // picture), so that small changes of the size drawn make nothing again; asked for more than is
    // stored, the picture is made again at the new scale when next needed. No effect on other
    // textures.
    static constexpr float ScaleStep = 0.0625f;
    void RequestScale(float scale);
    // How many times the pixels were decoded (rasterised) at a new size or after being let go.
    int decodes() const { return _decodes; }
    // The pixels at the stored size; decoded now if they are not held.
    const std::vector<uint8_t>& pixels() const;
    // Whether the pixels are held on the CPU now (false before decoding and after an upload of a
    // texture that can decode again).
    bool holdsPixels() const { return _decoded; }
    // Bytes of pixel memory held on the CPU now.
    size_t heldBytes() const { return _pixels.capacity(); }
    // Off: once the pixels are on the GPU the CPU copy is let go, and a written block goes straight
    // to the GPU (the text atlas's pages, whose texts can be rasterised again). Such a texture
    // loses its content with its context (contentLost); what drew from it makes its own again.
    void keepPixels(bool value) { _keepPixels = value; }
    bool contentLost() const;
    // Replaces the pixels (same rule as FromPixels); the GPU copy is refreshed on next use.
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // Writes a block of RGBA rows (top row first, pitch bytes apart) at column x, row y from the
    // top; false and nothing written when it does not lie inside. On the GPU only that block is
    // sent again, into the same texture object, so a picture shared by many (the text atlas's
    // pages) keeps its texture while parts of it change. With unused, the block is space nothing
    // draws from yet, so what anything shows of the texture is unchanged and its version stays.
    bool WriteRegion(int x, int y, int width, int height, const uint8_t* rgba, size_t pitch, bool unused = false);
    // Exchanges the pixels with rgba, which must hold as many pixels as the texture (false and
    // nothing changed otherwise); for pictures replaced every frame without reallocating.
    bool SwapPixels(std::vector<uint8_t>& rgba);
    // The colour of the pixel at column x, row y (logical pixels) counted from the top.
    Color GetPixel(int x, int y) const;

    // What texture coordinates outside 0..1 sample: the edge pixels (default), or the picture repeated.
    enum class Wrap { Clamp, Repeat, MirroredRepeat };
    Wrap wrapU() const { return _wrapU; }
    Wrap wrapV() const { return _wrapV; }
    void wrap(Wrap u, Wrap v);

    // Linear filtering (default), or nearest for pixel art.
    bool smooth() const { return _smooth; }
    void smooth(bool value);
    // Mipmaps for smooth textures seen small and far in the world; off by default, since the
    // interface draws its pictures near their own size.
    bool mipmaps() const { return _mipmaps; }
    void mipmaps(bool value);

    // Changes with every change of the pixels (short of writes into space nothing drew from), the wrap,
    // the filtering or the mipmaps, and no two textures share a value: a drawn picture with this
    // texture is out of date once it differs.
    uint64_t version() const { return _version; }

    // The GPU texture, uploaded now if needed (premultiplied; with its mipmap levels when it
    // has mipmaps); 0 without a context.
    GLuint glHandle() const;
    // Whether the current pixels are on the GPU of the current context (drawing uploads nothing).
    bool onGpu() const { return _handle && !_dirty && GL::ready() && _generation == GL::generation(); }
    // Uploads now (decoding first if needed) when a context exists and the pixels are not on the
    // GPU yet; true when it did.
    bool Prepare() const;

    // The next mipmap level of RGBA pixels of width x height: each pixel the mean of the 2 x 2
    // above it (the last row or column repeated on an odd side), at least 1 x 1.
    static void HalveInto(const std::vector<uint8_t>& source, int width, int height, std::vector<uint8_t>& target);

private:
    void ReleaseGpu() const;
    void UploadRegion() const;
    bool Decode() const;
    // Makes the stored size the logical size (before pixels are written at logical positions).
    void StoreWhole();
    void SetFilter() const;
    void SetWrap() const;  // of the bound texture

    int _width = 0;
    int _height = 0;
    mutable std::vector<uint8_t> _pixels;
    mutable bool _decoded = true;
    mutable SizedDecoder _decode;
    // For a sized picture: the scale asked for (0 before anyone asked) and the one stored.
    bool _sized = false;
    bool _keepPixels = true;
    mutable bool _lost = false;
    mutable float _wantScale = 0;
    mutable int _storedWidth = 0, _storedHeight = 0;  // 0 while a sized picture was never decoded
    mutable int _decodes = 0;
    bool _smooth = true;
    Wrap _wrapU = Wrap::Clamp;
    Wrap _wrapV = Wrap::Clamp;
    bool _mipmaps = false;
    mutable bool _mipmapsMade = false;
    uint64_t _version = NextVersion();
    static uint64_t NextVersion();
    mutable GLuint _handle = 0;
    mutable uint32_t _generation = 0;
    mutable bool _dirty = true;
    // The part changed since the upload, when only WriteRegion changed it (x0 < x1 then).
    mutable int _regionX0 = 0, _regionY0 = 0, _regionX1 = 0, _regionY1 = 0;
};

}  // namespace Engine
