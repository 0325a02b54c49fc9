/*
 * Opens TrueType fonts with SDL_ttf and measures text with them. FromFile reads the whole file
 * into memory, and Handle opens that memory on demand for each pixel size, style and outline,
 * keeping a limited number open. Measure, LineHeight and Ascent go through Handle, so each may
 * open one handle and close another.
 */
#include "Engine/UI/Font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <stdexcept>

#include "Engine/Core/Log.h"
#include "Engine/Data/ResourceFile.h"
#include "Engine/Data/Resources.h"

namespace Engine {

ENGINE_REGISTER(Font)

void Font::Reflect(TypeBuilder<Font>&) {}

namespace {

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("[UI] font library could not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

// Initialising this constant registers the loader during static initialisation; FromFile's error
// text becomes the exception.
[[maybe_unused]] const bool registered = [] {
    Resources::RegisterLoader(".ttf", Font::StaticType(), [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<Asset> {
        std::string error;
        auto font = Font::FromFile(file, &error);
        if (!font) throw std::runtime_error(error);
        font->path(path);
        return font;
    });
    return true;
}();

}  // namespace

void Font::CloseHandle::operator()(_TTF_Font* handle) const {
    // Once SDL_ttf has shut down, closing a font is no longer allowed, and the static default font
    // may live that long.
    if (TTF_WasInit()) TTF_CloseFont(handle);
}

Font::~Font() = default;

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file, std::string* error) {
    const auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (error) *error = "font " + file.string() + ": " + why;
        return nullptr;
    };
    auto font = std::make_shared<Font>();
    try {
        font->_bytes = ReadResourceFile(file, MaximumFileBytes);
    } catch (const std::exception& e) {
        // The reason without the file's name, which the message gives once already.
        const std::string message = e.what();
        // The min matters for messages shorter than the cut, where substr would throw.
        return fail(message.substr(std::min(message.size(), file.string().size() + 2)));
    }
    if (font->_bytes.empty()) return fail("is empty");
    if (!EnsureTtf()) return fail("the font library could not start");
    // Opening at a trial size of 16 shows whether the bytes are a usable font.
    if (!font->Handle(16)) return fail(std::string("is not a TrueType font (") + TTF_GetError() + ")");
    font->name(file.stem().string());
    return font;
}

const std::shared_ptr<Font>& Font::Default() {
    // Tried once only: a failure leaves null here for good.
    static const std::shared_ptr<Font> font = [] {
        std::string error;
        auto found = FromFile(Resources::DefaultRoot() / DefaultFile, &error);
        if (!found) Log::Error("[UI] no default font: " + error);
        return found;
    }();
    return font;
}

TTF_Font* Font::Handle(int pixelSize, int style, int outline) const {
    // Clamped before the key is built, so sizes 0 and 1 share one entry.
    if (pixelSize < 1) pixelSize = 1;
    const auto key = std::make_tuple(pixelSize, style, outline);
    if (auto it = _handles.find(key); it != _handles.end()) {
        it->second.lastUse = ++_uses;
        return it->second.handle.get();
    }
    if (!EnsureTtf() || _bytes.empty()) return nullptr;
    if (_handles.size() >= MaxOpenHandles) {
        // Closes the least recently used handle to make room, so a pointer from an earlier call
        // may be dead after this one; callers should fetch it anew.
        const auto oldest = std::min_element(_handles.begin(), _handles.end(), [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        _handles.erase(oldest);
    }
    // The font reads from this stream over _bytes for as long as it is open, and closes it.
    SDL_RWops* rw = SDL_RWFromConstMem(_bytes.data(), static_cast<int>(_bytes.size()));
    TTF_Font* handle = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    ++_opens;
    if (handle) {
        int ttfStyle = TTF_STYLE_NORMAL;
        if (style & Bold) ttfStyle |= TTF_STYLE_BOLD;
        if (style & Italic) ttfStyle |= TTF_STYLE_ITALIC;
        TTF_SetFontStyle(handle, ttfStyle);
        if (outline > 0) TTF_SetFontOutline(handle, outline);
        TTF_SetFontHinting(handle, TTF_HINTING_LIGHT);
    }
    // A failed open is stored as null too, so asking again for the same key doesn't retry while
    // the entry lasts.
    Open& open = _handles[key];
    open.handle.reset(handle);
    open.lastUse = ++_uses;
    return handle;
}

int Font::Measure(std::string_view text, int pixelSize, int style) const {
    TTF_Font* handle = Handle(pixelSize, style);
    if (!handle || text.empty()) return 0;
    int w = 0, h = 0;
    // The copy supplies the terminating zero that a string_view need not have.
    if (TTF_SizeUTF8(handle, std::string(text).c_str(), &w, &h) != 0) return 0;
    return w;
}

int Font::LineHeight(int pixelSize, int style) const {
    TTF_Font* handle = Handle(pixelSize, style);
    // Without a handle the pixel size stands in, so lines still get a height.
    return handle ? TTF_FontLineSkip(handle) : pixelSize;
}

int Font::Ascent(int pixelSize, int style) const {
    TTF_Font* handle = Handle(pixelSize, style);
    return handle ? TTF_FontAscent(handle) : pixelSize;
}

}  // namespace Engine
