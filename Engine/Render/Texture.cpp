#include "Engine/Render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "Engine/Core/Log.h"

namespace Engine {
namespace {

// Colour times alpha, rounded; source and target may be the same pixels.
void Premultiply(const uint8_t* source, uint8_t* target, size_t pixels) {
    for (size_t i = 0; i < pixels * 4; i += 4) {
        const unsigned a = source[i + 3];
        target[i] = static_cast<uint8_t>((source[i] * a + 127) / 255);
        target[i + 1] = static_cast<uint8_t>((source[i + 1] * a + 127) / 255);
        target[i + 2] = static_cast<uint8_t>((source[i + 2] * a + 127) / 255);
        target[i + 3] = static_cast<uint8_t>(a);
    }
}

}  // namespace

ENGINE_REGISTER(Texture)

void Texture::Reflect(TypeBuilder<Texture>&) {}

Texture::~Texture() { ReleaseGpu(); }

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto texture = std::make_shared<Texture>();
    if (!texture->SetPixels(width, height, std::move(rgba))) return nullptr;
    return texture;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0) return nullptr;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    return FromPixels(width, height, rgba ? std::vector<uint8_t>(rgba, rgba + size) : std::vector<uint8_t>());
}

std::shared_ptr<Texture> Texture::FromDecoder(int width, int height, Decoder decode) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !decode) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->_width = width;
    texture->_height = height;
    texture->_decoded = false;
    texture->_decode = [decode = std::move(decode)](int, int, std::string* error) { return decode(error); };
    texture->_storedWidth = width;
    texture->_storedHeight = height;
    return texture;
}

std::shared_ptr<Texture> Texture::FromSizedDecoder(int width, int height, SizedDecoder decode) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !decode) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->_width = width;
    texture->_height = height;
    texture->_decoded = false;
    texture->_decode = std::move(decode);
    texture->_sized = true;
    return texture;
}

namespace {

// A side of a sized picture stored at scale (a multiple of the scale step, at most 1).
int ScaledSide(int side, float scale) { return std::max(1, static_cast<int>(std::ceil(side * scale - 0.001f))); }

}  // namespace

int Texture::storedWidth() const {
    if (!_sized || _decoded) return _storedWidth;
    return ScaledSide(_width, _wantScale > 0 ? _wantScale : 1.0f);
}

int Texture::storedHeight() const {
    if (!_sized || _decoded) return _storedHeight;
    return ScaledSide(_height, _wantScale > 0 ? _wantScale : 1.0f);
}

void Texture::RequestScale(float scale) {
    if (!_sized || !_decode || !(scale > 0)) return;
    const float stepped = std::min(1.0f, std::ceil(scale / ScaleStep - 0.001f) * ScaleStep);
    if (stepped <= _wantScale) return;
    _wantScale = stepped;
    if (_storedWidth == 0) return;  // nothing made yet: it is made at this scale when first needed
    if (ScaledSide(_width, stepped) <= _storedWidth && ScaledSide(_height, stepped) <= _storedHeight) return;
    // Stored smaller than now asked: made again at the new scale when next needed.
    std::vector<uint8_t>().swap(_pixels);
    _decoded = false;
    _dirty = true;
    _regionX0 = _regionX1 = 0;
    _version = NextVersion();
}

bool Texture::contentLost() const {
    if (_lost) return true;
    // Let go on the CPU and made for a context that is gone.
    return !_keepPixels && _pixels.empty() && _decoded && _handle && _generation != GL::generation();
}

void Texture::StoreWhole() {
    if (!_sized || !_decode || (_storedWidth == _width && _storedHeight == _height)) return;
    _wantScale = 1;
    std::vector<uint8_t>().swap(_pixels);
    _decoded = false;
    Decode();
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = FromPixels(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
        t->name("White");
        return t;
    }();
    return white;
}

uint64_t Texture::NextVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

bool Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (rgba.empty()) rgba.assign(size, 0);
    if (rgba.size() != size) return false;
    _width = _storedWidth = width;
    _height = _storedHeight = height;
    _pixels = std::move(rgba);
    _decoded = true;
    _decode = nullptr;  // the pixels given replace whatever the file held
    _sized = false;
    _lost = false;
    _dirty = true;
    _version = NextVersion();
    _regionX0 = _regionX1 = 0;
    return true;
}

bool Texture::Decode() const {
    if (_decoded) return true;
    if (_sized && !(_wantScale > 0)) _wantScale = 1;  // nobody asked for less before it was needed
    const int width = _sized ? ScaledSide(_width, _wantScale) : _width;
    const int height = _sized ? ScaledSide(_height, _wantScale) : _height;
    std::string error;
    std::vector<uint8_t> rgba = _decode(width, height, &error);
    ++_decodes;
    _storedWidth = width;
    _storedHeight = height;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (rgba.size() != size) {
        if (error.empty()) error = "the picture decodes to another size than it declares";
        Log::Error(name() + ": " + error);
        rgba.assign(size, 0);
        _decode = nullptr;  // transparent from now on, reported once
    }
    _pixels = std::move(rgba);
    _decoded = true;
    return true;
}

const std::vector<uint8_t>& Texture::pixels() const {
    Decode();
    return _pixels;
}

bool Texture::WriteRegion(int x, int y, int width, int height, const uint8_t* rgba, size_t pitch, bool unused) {
    if (!rgba || width <= 0 || height <= 0 || x < 0 || y < 0 || x > _width - width || y > _height - height) return false;
    StoreWhole();
    Decode();
    _decode = nullptr;  // the pixels written replace whatever the file held
    _sized = false;
    if (_pixels.empty()) {
        // Held on the GPU alone: the block goes straight there, or nowhere once the content is lost.
        if (contentLost() || !_handle || !GL::ready()) return false;
        std::vector<uint8_t> block(static_cast<size_t>(width) * height * 4);
        for (int row = 0; row < height; ++row) Premultiply(rgba + row * pitch, &block[static_cast<size_t>(row) * width * 4], static_cast<size_t>(width));
        glHandle();  // sends a pending change first
        GL::BindTexture(GL_TEXTURE_2D, _handle);
        GL::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GL::TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
        if (!unused) _version = NextVersion();
        return true;
    }
    for (int row = 0; row < height; ++row)
        std::memcpy(&_pixels[(static_cast<size_t>(y + row) * _width + x) * 4], rgba + row * pitch, static_cast<size_t>(width) * 4);
    if (!unused) _version = NextVersion();
    const bool uploaded = _handle && _generation == GL::generation();
    if (!uploaded || (_dirty && _regionX0 >= _regionX1)) {
        _dirty = true;  // a whole upload is due anyway
        return true;
    }
    if (_regionX0 >= _regionX1) _regionX0 = x, _regionY0 = y, _regionX1 = x + width, _regionY1 = y + height;
    _regionX0 = std::min(_regionX0, x);
    _regionY0 = std::min(_regionY0, y);
    _regionX1 = std::max(_regionX1, x + width);
    _regionY1 = std::max(_regionY1, y + height);
    _dirty = true;
    return true;
}

void Texture::UploadRegion() const {
    const int w = _regionX1 - _regionX0, h = _regionY1 - _regionY0;
    std::vector<uint8_t> block(static_cast<size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        const uint8_t* src = &_pixels[(static_cast<size_t>(_regionY0 + row) * _width + _regionX0) * 4];
        uint8_t* dst = &block[static_cast<size_t>(row) * w * 4];
        Premultiply(src, dst, static_cast<size_t>(w));
    }
    GL::BindTexture(GL_TEXTURE_2D, _handle);
    GL::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GL::TexSubImage2D(GL_TEXTURE_2D, 0, _regionX0, _regionY0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    _regionX0 = _regionX1 = 0;
    _dirty = false;
}

bool Texture::SwapPixels(std::vector<uint8_t>& rgba) {
    StoreWhole();
    Decode();
    if (_width == 0 || rgba.size() != _pixels.size()) return false;
    _pixels.swap(rgba);
    _decode = nullptr;  // the pixels given replace whatever the file held
    _sized = false;
    _lost = false;
    _dirty = true;
    _version = NextVersion();
    _regionX0 = _regionX1 = 0;
    return true;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    Decode();
    if (_pixels.empty()) return Color::Clear();  // held on the GPU alone
    // The stored pixel under the logical one (the same one unless stored smaller).
    const int sx = static_cast<int>(static_cast<int64_t>(x) * _storedWidth / _width);
    const int sy = static_cast<int>(static_cast<int64_t>(y) * _storedHeight / _height);
    const uint8_t* p = &_pixels[(static_cast<size_t>(sy) * _storedWidth + sx) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::smooth(bool value) {
    if (value != _smooth) _version = NextVersion();
    _smooth = value;
    if (_handle) SetFilter();
}

void Texture::mipmaps(bool value) {
    if (value == _mipmaps) return;
    _mipmaps = value;
    _version = NextVersion();
    // Levels are made with the upload; a texture already on the GPU is sent again with them.
    if (value && _handle && !_mipmapsMade) _dirty = true, _regionX0 = _regionX1 = 0;
    if (_handle) SetFilter();
}

void Texture::HalveInto(const std::vector<uint8_t>& source, int width, int height, std::vector<uint8_t>& target) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    target.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const uint8_t* a = &source[(static_cast<size_t>(y0) * width + x0) * 4];
            const uint8_t* b = &source[(static_cast<size_t>(y0) * width + x1) * 4];
            const uint8_t* c = &source[(static_cast<size_t>(y1) * width + x0) * 4];
            const uint8_t* d = &source[(static_cast<size_t>(y1) * width + x1) * 4];
            uint8_t* out = &target[(static_cast<size_t>(y) * w + x) * 4];
            for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>((a[i] + b[i] + c[i] + d[i] + 2) / 4);
        }
    }
}

void Texture::SetFilter() const {
    if (!GL::ready() || _generation != GL::generation()) return;
    GL::BindTexture(GL_TEXTURE_2D, _handle);
    const bool mip = _smooth && _mipmaps && _mipmapsMade;
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : _smooth ? GL_LINEAR : GL_NEAREST);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _smooth ? GL_LINEAR : GL_NEAREST);
}

void Texture::SetWrap() const {
    const auto mode = [](Wrap wrap) -> GLint {
        return wrap == Wrap::Repeat ? GL_REPEAT : wrap == Wrap::MirroredRepeat ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE;
    };
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode(_wrapU));
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode(_wrapV));
}

void Texture::ReleaseGpu() const {
    if (_handle && GL::ready() && _generation == GL::generation()) GL::DeleteTextures(1, &_handle);
    _handle = 0;
}

void Texture::wrap(Wrap u, Wrap v) {
    if (u == _wrapU && v == _wrapV) return;
    _wrapU = u;
    _wrapV = v;
    _dirty = true;
    _version = NextVersion();
    _regionX0 = _regionX1 = 0;
}

bool Texture::Prepare() const {
    if (!GL::ready() || _width == 0 || onGpu()) return false;
    glHandle();
    return true;
}

GLuint Texture::glHandle() const {
    if (!GL::ready() || _width == 0) return 0;
    if (_handle && _generation != GL::generation()) {
        if (contentLost()) _lost = true;  // nothing holds the pixels any more
        _handle = 0;  // made for a context that is gone
        _dirty = true;
        _regionX0 = _regionX1 = 0;
    }
    if (_handle && !_dirty) return _handle;
    if (_handle && !_keepPixels && !_decode && _pixels.empty()) {
        // On the GPU alone (only the wrap or filter changed): nothing to send again.
        GL::BindTexture(GL_TEXTURE_2D, _handle);
        SetWrap();
        SetFilter();
        _dirty = false;
        _regionX0 = _regionX1 = 0;
        return _handle;
    }
    if (_handle && _regionX0 < _regionX1 && !_mipmaps) {
        UploadRegion();
        return _handle;
    }
    // A picture replaced every few frames goes into a new texture object each time: writing into
    // the one the previous frame drew with would make a software renderer wait for that frame.
    if (_handle && !_mipmaps) ReleaseGpu();
    if (!_handle) {
        GL::GenTextures(1, &_handle);
        _generation = GL::generation();
    }
    Decode();
    // Premultiplied on the GPU, so that filtering never bleeds the colour of transparent pixels.
    // Pixels that are let go after the upload are premultiplied where they are.
    const bool letGo = _decode || !_keepPixels;
    std::vector<uint8_t> copy;
    if (!letGo) copy.resize(_pixels.size());
    std::vector<uint8_t>& premultiplied = letGo ? _pixels : copy;
    Premultiply(_pixels.data(), premultiplied.data(), _pixels.size() / 4);
    GL::BindTexture(GL_TEXTURE_2D, _handle);
    GL::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // No pixels: content lost with its context (what drew from it makes its own again).
    GL::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _storedWidth, _storedHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   premultiplied.empty() ? nullptr : premultiplied.data());
    SetWrap();
    _mipmapsMade = false;
    if (_mipmaps && _smooth) {
        // Each level halves the one above it (premultiplied, so edges do not darken), made here
        // rather than by glGenerateMipmap, which a software driver runs as shader blits.
        std::vector<uint8_t> level, next;
        const std::vector<uint8_t>* above = &premultiplied;
        int w = _storedWidth, h = _storedHeight, index = 0;
        while (w > 1 || h > 1) {
            HalveInto(*above, w, h, next);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            level.swap(next);
            above = &level;
            GL::TexImage2D(GL_TEXTURE_2D, ++index, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        }
        _mipmapsMade = true;
    }
    SetFilter();
    _dirty = false;
    _regionX0 = _regionX1 = 0;
    if (!_keepPixels && !_decode) std::vector<uint8_t>().swap(_pixels);  // on the GPU alone now
    if (_decode) {
        // The file can give the pixels again; the GPU holds them now. (Assigning {} would keep
        // the buffer: a vector keeps its capacity when assigned an empty list.)
        std::vector<uint8_t>().swap(_pixels);
        _decoded = false;
    }
    return _handle;
}

}  // namespace Engine
