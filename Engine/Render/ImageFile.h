#pragma once
#include <filesystem>
#include <memory>
#include <string_view>

#include "Engine/Render/Texture.h"

namespace Engine {

// Reading pictures: PNG through SDL2_image, SVG rasterised by SDL2_image at its natural size
// times SvgScale. Needs no window or GL. Registers the ".png" and ".svg" loaders for both
// Texture and Sprite with the packaged resources.
class ImageFile {
public:
    static constexpr int SvgScale = 2;

    // The picture as a texture; a file already read and still held by someone is shared.
    // Throws std::runtime_error naming the file when it cannot be read or decoded.
    static std::shared_ptr<Texture> Read(const std::filesystem::path& file);
    // A PNG or JPEG picture held in memory (inside a model); where names it in errors. Throws
    // std::runtime_error like Read.
    static std::shared_ptr<Texture> FromBytes(std::string_view bytes, const std::string& where);
    // Pixels per world unit for sprites made from this file (SVGs are drawn at SvgScale).
    static float PixelsPerUnit(const std::filesystem::path& file);
    // Writes RGBA pixels (top row first) as a PNG; false with the reason in error.
    static bool WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string* error);
};

}  // namespace Engine
