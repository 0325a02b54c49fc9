#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

// A stretch of text in one style.
struct TextRun {
    std::string text;
    int style = 0;          // Font::Bold, Font::Italic
    bool colored = false;   // true: color replaces the text's colour
    Color color;
    float size = 0;         // canvas units
};

// Splits text with simple tags into runs: <b>..</b>, <i>..</i>, <color=#rrggbb>..</color> (or
// #rrggbbaa), <size=n>..</size> (n in canvas units). Tags nest; a closing tag ends the innermost
// tag of its kind. Anything that is not one of these tags, such as "<3" or "<color=blue>", stays
// as written. Without rich text the whole text is one run.
class RichText {
public:
    static std::vector<TextRun> Parse(std::string_view text, bool rich, float size, int style);
};

}  // namespace Engine
