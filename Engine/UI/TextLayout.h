#pragma once
#include <string>
#include <vector>

#include "Engine/UI/RichText.h"

namespace Engine {

class Font;

// Lines of styled text measured in pixels: breaks at "\n", and, with a width limit, wraps at
// spaces (a word longer than a whole line is cut between characters). Trailing spaces of a
// wrapped line take no room. Works headless: it only measures.
struct TextLayout {
    struct Piece {
        size_t run = 0;
        std::string text;
        int pixelSize = 0;
        int style = 0;
        float x = 0;     // from the line's start
        int width = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0;
        float top = 0;   // from the block's top
        int height = 0;
        int ascent = 0;
    };
    std::vector<Line> lines;
    float width = 0;
    float height = 0;

    // runs sized in canvas units are laid out at pixelsPerUnit; maxWidth <= 0 means no wrapping.
    static TextLayout Build(const std::vector<TextRun>& runs, const Font& font, float pixelsPerUnit, float maxWidth,
                            float lineSpacing = 1.0f);
    static int PixelSize(float size, float pixelsPerUnit);
};

}  // namespace Engine
