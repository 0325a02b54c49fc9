#include "Engine/Render/ImageFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include "Engine/Data/ResourceFile.h"
#include "Engine/Data/Resources.h"
#include "Engine/Render/Sprite.h"

namespace Engine {
namespace {

constexpr int MaximumSide = 8192;

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsSvg(const std::filesystem::path& file) { return Lowercase(file.extension().string()) == ".svg"; }

// Converts any SDL surface to RGBA bytes (top row first) and frees it.
std::vector<uint8_t> TakePixels(SDL_Surface* surface, const std::string& where) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) throw std::runtime_error(where + ": cannot convert the picture: " + SDL_GetError());
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * rgba->w * 4], static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pixels;
}

using Size = ImageFile::Size;

// The first bytes of a file, read as every packaged file is.
std::string Header(const std::filesystem::path& file, size_t bytes, const std::string& where) {
    try {
        return ReadResourcePrefix(file, bytes);
    } catch (const std::exception&) {
        throw std::runtime_error(where + ": cannot be opened");
    }
}

// A length attribute of the <svg> element in pixels (plain or "px"); 0 when absent or in other units.
double SvgLength(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=";
    const size_t at = tag.find(key);
    if (at == std::string::npos || at + key.size() >= tag.size()) return 0;
    const char quote = tag[at + key.size()];
    const size_t begin = at + key.size() + 1, end = tag.find(quote, begin);
    if ((quote != '"' && quote != '\'') || end == std::string::npos) return 0;
    const std::string value = tag.substr(begin, end - begin);
    char* rest = nullptr;
    const double number = std::strtod(value.c_str(), &rest);
    const std::string unit = rest ? std::string(rest) : "";
    return (unit.empty() || unit == "px") && number > 0 ? number : 0;
}

Size SvgDeclaredSize(const std::filesystem::path& file, const std::string& where) {
    const std::string head = Header(file, 16384, where);
    const size_t open = head.find("<svg");
    const size_t close = open == std::string::npos ? std::string::npos : head.find('>', open);
    if (close == std::string::npos) throw std::runtime_error(where + ": cannot be read as an SVG picture: no <svg> element");
    std::string tag = head.substr(open, close - open);
    std::replace_if(tag.begin(), tag.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    double width = SvgLength(tag, "width"), height = SvgLength(tag, "height");
    if (width <= 0 || height <= 0) {
        // Sizes in other units, or none: let the rasteriser say what it makes of the file.
        SDL_Surface* natural = IMG_Load(file.c_str());
        if (!natural) throw std::runtime_error(where + ": cannot be read as an SVG picture: " + IMG_GetError());
        width = natural->w, height = natural->h;
        SDL_FreeSurface(natural);
    }
    if (width < 1 || height < 1) throw std::runtime_error(where + ": the SVG picture has no size");
    if (width > 1e6 || height > 1e6) return {1000000, 1000000};
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

Size PngDeclaredSize(const std::filesystem::path& file, const std::string& where) {
    const std::string bytes = Header(file, 24, where);
    uint8_t header[24] = {};
    std::memcpy(header, bytes.data(), std::min(bytes.size(), sizeof header));
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() != sizeof header || std::memcmp(header, signature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        throw std::runtime_error(where + ": cannot be read as a PNG picture: no PNG image header");
    const auto word = [&](int at) {
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) | header[at + 3];
    };
    const uint32_t width = word(16), height = word(20);
    if (width == 0 || height == 0) throw std::runtime_error(where + ": the PNG picture has no size");
    const auto clamp = [](uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, 1000000)); };
    return {clamp(width), clamp(height)};
}

// The raster size of a picture: a PNG's as declared, an SVG's natural size times SvgScale (kept
// within the largest side).
Size RasterSize(const std::filesystem::path& file, Size declared) {
    if (!IsSvg(file)) return declared;
    const int scale = std::max(1, std::min(ImageFile::SvgScale, MaximumSide / std::max(declared.width, declared.height)));
    return {declared.width * scale, declared.height * scale};
}

// Decodes (PNG) or rasterises (SVG) the picture at size.
std::vector<uint8_t> DecodePixels(const std::filesystem::path& file, Size size, std::string* error) {
    const std::string where = file.string();
    SDL_Surface* surface = nullptr;
    if (IsSvg(file)) {
        SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
        if (!stream) {
            *error = "cannot be opened: " + std::string(SDL_GetError());
            return {};
        }
        surface = IMG_LoadSizedSVG_RW(stream, size.width, size.height);
        SDL_RWclose(stream);
    } else {
        surface = IMG_Load(file.c_str());
    }
    if (!surface) {
        *error = "cannot be decoded: " + std::string(IMG_GetError());
        return {};
    }
    if (surface->w != size.width || surface->h != size.height) {
        *error = "decodes to " + std::to_string(surface->w) + " x " + std::to_string(surface->h) + " pixels, not the " +
                 std::to_string(size.width) + " x " + std::to_string(size.height) + " it declares";
        SDL_FreeSurface(surface);
        return {};
    }
    try {
        return TakePixels(surface, where);
    } catch (const std::exception& e) {
        *error = e.what();
        return {};
    }
}

std::map<std::string, std::weak_ptr<Texture>>& ReadCache() {
    static std::map<std::string, std::weak_ptr<Texture>> cache;
    return cache;
}

std::shared_ptr<Asset> LoadTexture(const std::filesystem::path& file, const std::string&) { return ImageFile::Read(file); }

std::shared_ptr<Asset> LoadSprite(const std::filesystem::path& file, const std::string& path) {
    auto sprite = Sprite::Create(ImageFile::Read(file), ImageFile::PixelsPerUnit(file));
    return sprite;
}

[[maybe_unused]] const bool imageLoadersRegistered = [] {
    for (const char* extension : {".png", ".svg"}) {
        Resources::RegisterLoader(extension, Texture::StaticType(), LoadTexture);
        Resources::RegisterLoader(extension, Sprite::StaticType(), LoadSprite);
    }
    return true;
}();

}  // namespace

ImageFile::Size ImageFile::DeclaredSize(const std::filesystem::path& file) {
    const std::string where = file.string();
    return IsSvg(file) ? SvgDeclaredSize(file, where) : PngDeclaredSize(file, where);
}

std::shared_ptr<Texture> ImageFile::Read(const std::filesystem::path& file) {
    const std::string where = file.string();
    auto& cache = ReadCache();
    if (auto it = cache.find(where); it != cache.end())
        if (auto held = it->second.lock()) return held;
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });

    // The size comes from the file's header; the pixels are decoded once, when first needed.
    const Size declared = DeclaredSize(file);
    if (declared.width > MaximumSide || declared.height > MaximumSide)
        throw std::runtime_error(where + ": the picture is " + std::to_string(declared.width) + " x " + std::to_string(declared.height) +
                                 " pixels; at most " + std::to_string(MaximumSide) + " a side is supported");
    const Size size = RasterSize(file, declared);
    auto texture = Texture::FromDecoder(size.width, size.height, [file, size](std::string* error) { return DecodePixels(file, size, error); });
    texture->name(file.stem().string());
    cache[where] = texture;
    return texture;
}

float ImageFile::PixelsPerUnit(const std::filesystem::path& file) { return IsSvg(file) ? 100.0f * SvgScale : 100.0f; }

bool ImageFile::WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string* error) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        if (error) *error = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    const int result = IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) {
        if (error) *error = file.string() + ": cannot be written: " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace Engine
