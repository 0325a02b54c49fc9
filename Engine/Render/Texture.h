#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/Asset.h"
#include "Engine/Render/GL.h"

namespace Engine {

// An RGBA8 image with straight (not premultiplied) alpha, rows stored top row first. It is sent
// to the GPU on first use while a context exists; headless runs keep only the pixels.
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

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    // Replaces the pixels (same rule as FromPixels); the GPU copy is refreshed on next use.
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // Exchanges the pixels with rgba, which must hold as many pixels as the texture (false and
    // nothing changed otherwise); for pictures replaced every frame without reallocating.
    bool SwapPixels(std::vector<uint8_t>& rgba);
    // The colour of the pixel at column x, row y counted from the top.
    Color GetPixel(int x, int y) const;

    // Linear filtering with mipmaps (default), or nearest for pixel art.
    bool smooth() const { return _smooth; }
    void smooth(bool value);
    // Whether a smooth texture gets mipmaps (default). Pictures replaced every frame go without:
    // building mipmaps on the GPU makes a software renderer finish the frame's drawing first.
    bool mipmaps() const { return _mipmaps; }
    void mipmaps(bool value);

    // The GPU texture, uploaded now if needed (premultiplied); 0 without a context.
    GLuint glHandle() const;

private:
    void ReleaseGpu() const;

    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    bool _smooth = true;
    bool _mipmaps = true;
    mutable GLuint _handle = 0;
    mutable uint32_t _generation = 0;
    mutable bool _dirty = true;
};

}  // namespace Engine
