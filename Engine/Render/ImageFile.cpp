/*
 * Turns picture files and in-memory pictures into textures, and writes PNG files. A packaged file
 * goes through two stages: its first bytes give a size, which is checked against the limits, and a
 * callback kept by the texture later reads the file again and decodes it. Bytes handed over in
 * memory are decoded at once and not cached. Packaged files share a cache of weak references keyed
 * by path, so the cache keeps no texture alive. Decoded surfaces end in TakePixels, which frees
 * them; an error path before that has to free the surface itself.
 */
#include "Engine/Render/ImageFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include "Engine/Data/ResourceFile.h"
#include "Engine/Data/Resources.h"
#include "Engine/Render/PictureSize.h"
#include "Engine/Render/Sprite.h"

namespace Engine {
namespace {

constexpr int MaximumSide = 8192;
constexpr size_t MaximumFileBytes = 64u << 20;

// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF,
// and a plain char can be negative for non-ASCII bytes.
std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The extension alone chooses between SVG and PNG handling, for the size, the decoder and the
// pixels per unit alike.
bool IsSvg(const std::filesystem::path& file) { return Lowercase(file.extension().string()) == ".svg"; }

// Converts any SDL surface to RGBA bytes (top row first) and frees it.
std::vector<uint8_t> TakePixels(SDL_Surface* surface, const std::string& where) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the result is checked, so the source is released whether or not the conversion
    // worked.
    SDL_FreeSurface(surface);
    if (!rgba) throw std::runtime_error(where + ": cannot convert the picture: " + SDL_GetError());
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may include padding, while the vector is tightly
    // packed: a 10-pixel row takes 40 bytes there whatever the pitch.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * rgba->w * 4], static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pixels;
}

// At most the first bytes of a packaged file, read as every packaged file is.
std::string ReadPrefix(const std::filesystem::path& file, size_t bytes, const std::string& where) {
    try {
        return ReadResourcePrefix(file, bytes);
    } catch (const std::exception&) {
        throw std::runtime_error(where + ": cannot be opened");
    }
}

std::string ReadBytes(const std::filesystem::path& file, const std::string& where) {
    // Asking for one byte over the limit lets a file of exactly 64 MB pass and shows a larger one
    // without reading it whole.
    std::string bytes = ReadPrefix(file, MaximumFileBytes + 1, where);
    if (bytes.size() > MaximumFileBytes) throw std::runtime_error(where + ": the picture file is larger than 64 MB");
    return bytes;
}

// Refuses a picture whose declared size is over the limit before a byte of it is decoded.
void CheckDeclaredSize(const PictureSize& size, const std::string& where) {
    if (size.width >= 1 && size.height >= 1 && size.width <= MaximumSide && size.height <= MaximumSide) return;
    // Declared sizes are doubles and may be huge; the cap at 1e15 keeps them within long long for
    // the message.
    const auto whole = [](double v) { return std::to_string(static_cast<long long>(std::min(v, 1e15))); };
    throw std::runtime_error(where + ": the picture declares " + whole(size.width) + " x " + whole(size.height) + " pixels; from 1 to " +
                             std::to_string(MaximumSide) + " a side is supported");
}

// A PNG, or a JPEG when jpegToo, from its bytes.
SDL_Surface* DecodeRaster(std::string_view bytes, const std::string& where, bool jpegToo) {
    const auto png = DeclaredPngSize(bytes);
    // JPEG is tried only when allowed and the bytes are not a PNG, so past the next check exactly
    // one of the two sizes is set.
    const auto jpeg = jpegToo && !png ? DeclaredJpegSize(bytes) : std::nullopt;
    if (!png && !jpeg) throw std::runtime_error(where + (jpegToo ? ": is not a PNG or JPEG picture" : ": is not a PNG picture"));
    CheckDeclaredSize(png ? *png : *jpeg, where);
    // The stream borrows the bytes, which must outlive it; the surface has its own pixels. Callers
    // cap the length at 64 MB, so it fits an int.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream);
    SDL_RWclose(stream);
    if (!surface) throw std::runtime_error(where + ": cannot be read as a " + (png ? "PNG" : "JPEG") + " picture: " + IMG_GetError());
    return surface;
}

std::shared_ptr<Texture> ToTexture(SDL_Surface* surface, const std::string& where) {
    const int width = surface->w, height = surface->h;
    if (width <= 0 || height <= 0 || width > MaximumSide || height > MaximumSide) {
        SDL_FreeSurface(surface);
        throw std::runtime_error(where + ": the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels; at most " + std::to_string(MaximumSide) + " a side is supported");
    }
    return Texture::FromPixels(width, height, TakePixels(surface, where));
}

using Size = ImageFile::Size;

// The size a packaged picture file declares, from its first bytes: a PNG's image header, an SVG's
// root element. Throws when it declares none or one over the limit.
Size DeclaredFileSize(const std::filesystem::path& file, const std::string& where) {
    const bool svg = IsSvg(file);
    // 33 bytes cover the 8-byte PNG signature and the whole header chunk (4 length, 4 type, 13
    // data, 4 checksum). An SVG's root element may come after a prolog or comments, hence the
    // longer prefix.
    const std::string head = ReadPrefix(file, svg ? 65536 : 33, where);
    const auto declared = svg ? DeclaredSvgSize(head) : DeclaredPngSize(head);
    if (!declared)
        throw std::runtime_error(where + (svg ? ": the SVG picture declares no size (width and height, or a viewBox)"
                                              : ": is not a PNG picture"));
    CheckDeclaredSize(*declared, where);
    // SVG sizes can be fractional: 24.2 x 10 becomes 25 x 10. The limit is a whole number and was
    // checked first, so rounding up cannot pass it.
    return {static_cast<int>(std::ceil(declared->width)), static_cast<int>(std::ceil(declared->height))};
}

// The raster size of a picture: a PNG's as declared, an SVG's natural size times its raster scale.
Size RasterSize(const std::filesystem::path& file, Size declared) {
    if (!IsSvg(file)) return declared;
    const int scale = ImageFile::SvgRasterScale(declared);
    return {declared.width * scale, declared.height * scale};
}

// Decodes (PNG, at its size) or rasterises (SVG, at the size asked for) the picture; empty with the reason
// in error when the file cannot give the pixels it declared.
std::vector<uint8_t> DecodePixels(const std::filesystem::path& file, Size size, std::string* error) {
    const std::string where = file.string();
    try {
        const std::string bytes = ReadBytes(file, where);
        SDL_Surface* surface = nullptr;
        if (IsSvg(file)) {
            SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            surface = IMG_LoadSizedSVG_RW(stream, size.width, size.height);
            SDL_RWclose(stream);
            if (!surface) throw std::runtime_error(where + ": cannot be read as an SVG picture: " + IMG_GetError());
        } else {
            surface = DecodeRaster(bytes, where, false);
        }
        // The texture got its size before any decoding, so pixels of another size, say because the
        // file changed in between, become an error.
        if (surface->w != size.width || surface->h != size.height) {
            const std::string made = std::to_string(surface->w) + " x " + std::to_string(surface->h);
            SDL_FreeSurface(surface);
            throw std::runtime_error("decodes to " + made + " pixels, not the " + std::to_string(size.width) + " x " +
                                     std::to_string(size.height) + " it declares");
        }
        return TakePixels(surface, where);
    } catch (const std::exception& e) {
        *error = e.what();
        return {};
    }
}

// A function-local static is built on first use, so it does not depend on the order in which
// static objects are initialised.
std::map<std::string, std::weak_ptr<Texture>>& ReadCache() {
    static std::map<std::string, std::weak_ptr<Texture>> cache;
    return cache;
}

std::shared_ptr<Asset> LoadTexture(const std::filesystem::path& file, const std::string&) { return ImageFile::Read(file); }

std::shared_ptr<Asset> LoadSprite(const std::filesystem::path& file, const std::string& path) {
    auto sprite = Sprite::Create(ImageFile::Read(file), ImageFile::PixelsPerUnit(file));
    return sprite;
}

// Runs during static initialisation; the variable exists only to trigger the registration.
[[maybe_unused]] const bool imageLoadersRegistered = [] {
    for (const char* extension : {".png", ".svg"}) {
        Resources::RegisterLoader(extension, Texture::StaticType(), LoadTexture);
        Resources::RegisterLoader(extension, Sprite::StaticType(), LoadSprite);
    }
    return true;
}();

}  // namespace

ImageFile::Size ImageFile::DeclaredSize(const std::filesystem::path& file) { return DeclaredFileSize(file, file.string()); }

std::shared_ptr<Texture> ImageFile::Read(const std::filesystem::path& file) {
    const std::string where = file.string();
    auto& cache = ReadCache();
    // A texture still held is returned without touching the file, so changes on disk go unseen
    // until its last holder lets go.
    if (auto it = cache.find(where); it != cache.end())
        if (auto held = it->second.lock()) return held;
    // Dropping dead entries on each miss stops the map growing with every path ever read.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });

    // The size comes from the file's header; the pixels are decoded once, when first needed.
    const Size size = RasterSize(file, DeclaredFileSize(file, where));
    // An SVG is rasterised at the size its users ask for (up to its raster size), a PNG decoded whole.
    auto texture = IsSvg(file) ? Texture::FromSizedDecoder(size.width, size.height,
                                                           [file](int width, int height, std::string* error) {
                                                               return DecodePixels(file, {width, height}, error);
                                                           })
                               : Texture::FromDecoder(size.width, size.height, [file, size](std::string* error) { return DecodePixels(file, size, error); });
    texture->name(file.stem().string());
    cache[where] = texture;
    return texture;
}

std::shared_ptr<Texture> ImageFile::FromBytes(std::string_view bytes, const std::string& where) {
    // The bytes are needed only during this call, since decoding happens here and not in a stored
    // callback.
    if (bytes.size() > MaximumFileBytes) throw std::runtime_error(where + ": the picture is larger than 64 MB");
    return ToTexture(DecodeRaster(bytes, where, true), where);
}

int ImageFile::SvgRasterScale(Size natural) {
    const int side = std::max({natural.width, natural.height, 1});
    // Integer division picks the scale: a longest side of 100 gives min(2, 256/100 = 2, 81) = 2,
    // 200 gives 1, and 300 gives 0, which the outer max lifts to 1.
    return std::max(1, std::min({SvgScale, SvgRasterSide / side, MaximumSide / side}));
}

float ImageFile::PixelsPerUnit(const std::filesystem::path& file) {
    // A 100-pixel SVG is rasterised at 200 and gets 200 pixels per unit, so it stays 1 unit wide.
    return IsSvg(file) ? 100.0f * static_cast<float>(SvgRasterScale(DeclaredFileSize(file, file.string()))) : 100.0f;
}

bool ImageFile::WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string* error) {
    // The surface borrows the caller's pixels, with rows of width * 4 bytes and no padding;
    // freeing it leaves them alone.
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
