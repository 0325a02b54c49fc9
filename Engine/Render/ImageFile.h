#pragma once
#include <filesystem>
#include <memory>
#include <string_view>

#include "Engine/Render/Texture.h"

namespace Engine {

// Reading pictures: PNG through SDL2_image, SVG rasterised by SDL2_image. An SVG's texture has
// its natural size times its raster scale (SvgScale, less for big pictures) as its logical size,
// and is rasterised at the part of it its users ask for (Texture::RequestScale). Needs no window or GL. Registers the
// ".png" and ".svg" loaders for both Texture and Sprite with the packaged resources.
class ImageFile {
public:
    // Small SVGs are rasterised at twice their natural size; an SVG is never rasterised larger
    // than SvgRasterSide a side for it, since the interface never shows one larger than its
    // natural size on a screen up to the reference screen's size (a picture of 256 natural
    // pixels is drawn about 110 pixels wide on a 1170-pixel-tall screen).
    static constexpr int SvgScale = 2;
    static constexpr int SvgRasterSide = 256;
    struct Size {
        int width = 0;
        int height = 0;
    };

    // The size the file declares, read from its header without decoding it: a PNG's image header,
    // an SVG's width and height (or its view box). Throws std::runtime_error naming the file when
    // the file cannot be read or declares no size.
    static Size DeclaredSize(const std::filesystem::path& file);
    // The picture as a texture of its raster size, decoded when its pixels are first needed (an
    // SVG at the scale asked for by then, see Texture::FromSizedDecoder); a
    // file already read and still held by someone is shared. Throws std::runtime_error naming the
    // file when its size cannot be read or is over the limit.
    static std::shared_ptr<Texture> Read(const std::filesystem::path& file);
    // A PNG or JPEG picture held in memory (inside a model); where names it in errors. Throws
    // std::runtime_error like Read.
    static std::shared_ptr<Texture> FromBytes(std::string_view bytes, const std::string& where);
    // The scale an SVG of that natural size is rasterised at: SvgScale, less when that would make
    // a side longer than SvgRasterSide (never below 1).
    static int SvgRasterScale(Size natural);
    // Pixels per world unit for sprites made from this file: 100 times its raster scale, so that
    // a sprite's world size follows its natural size whatever it is rasterised at.
    static float PixelsPerUnit(const std::filesystem::path& file);
    // Writes RGBA pixels (top row first) as a PNG; false with the reason in error.
    static bool WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string* error);
};

}  // namespace Engine
