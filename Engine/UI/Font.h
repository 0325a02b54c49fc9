#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Engine/Core/Asset.h"

struct _TTF_Font;

namespace Engine {

// A TrueType font (.ttf), read once into memory and opened by SDL2_ttf at every pixel size and
// style that texts ask for, a few at a time: each open one holds its own face, glyph cache and
// shaping tables (about 100 KB), and texts are measured and rasterised only when they change, so
// the least recently used goes when another is needed. Measuring needs no display, so layout and
// wrapping work headless.
// Packaged ".ttf" files load as Font assets ("Fonts/Title"); texts without a font use Default().
class Font final : public Asset {
    ENGINE_OBJECT(Font, Asset)

    // Style bits, combined.
    static constexpr int Bold = 1;
    static constexpr int Italic = 2;

    // The default font, packaged with the game (under the resources root), so that every platform
    // draws the same letters and none depends on the system's font folders.
    static constexpr const char* DefaultFile = "Fonts/Quicksand-Bold.ttf";

    Font() = default;
    ~Font() override;

    // nullptr with the reason in error when the file cannot be read or is not a font.
    static std::shared_ptr<Font> FromFile(const std::filesystem::path& file, std::string* error);
    // The rounded default font (Quicksand Bold) of the packaged resources; nullptr, with an error in
    // the log, when it cannot be read.
    static const std::shared_ptr<Font>& Default();

    // The SDL2_ttf font at a pixel size and style, with an outline of that many pixels (0: none);
    // nullptr when it cannot be opened. It stays open while fewer than MaxOpenHandles other sizes
    // and styles are asked for since it was last asked for (a text asks for its fill's and then its
    // outline's, and uses both).
    _TTF_Font* Handle(int pixelSize, int style = 0, int outline = 0) const;
    static constexpr size_t MaxOpenHandles = 6;
    size_t openHandles() const { return _handles.size(); }
    // How many times a size and style was opened (again after closing counts again).
    int opens() const { return _opens; }
    // The width in pixels of one line of UTF-8 text.
    int Measure(std::string_view text, int pixelSize, int style = 0) const;
    int LineHeight(int pixelSize, int style = 0) const;
    int Ascent(int pixelSize, int style = 0) const;

    // Font files larger than this are refused before they are read.
    static constexpr size_t MaximumFileBytes = 64u << 20;

private:
    struct CloseHandle {
        void operator()(_TTF_Font* handle) const;
    };
    // The file's bytes, which every open handle reads from while it lives: declared first, so
    // that the handles close before the bytes go.
    std::string _bytes;
    struct Open {
        std::unique_ptr<_TTF_Font, CloseHandle> handle;
        uint64_t lastUse = 0;
    };
    mutable std::map<std::tuple<int, int, int>, Open> _handles;
    mutable uint64_t _uses = 0;
    mutable int _opens = 0;
};

}  // namespace Engine
