#pragma once
#include <optional>
#include <string_view>

namespace Engine {

struct PictureSize {
    double width = 0;
    double height = 0;
};

// The size a picture file says it has, read from its first bytes before anything is decoded: the
// IHDR of a PNG, the frame header of a JPEG, the width and height (or viewBox) of an SVG's root element, in pixels. Nothing
// when the bytes do not say.
std::optional<PictureSize> DeclaredPngSize(std::string_view bytes);
std::optional<PictureSize> DeclaredSvgSize(std::string_view text);
// The frame header (SOFn) of a JPEG.
std::optional<PictureSize> DeclaredJpegSize(std::string_view bytes);

}  // namespace Engine
