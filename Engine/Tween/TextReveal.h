#pragma once
#include <string>
#include <string_view>

namespace Engine {

// The text a text tween shows part-way: the first `shown` characters of the new text, then what
// is left of the old text beyond that length; once every character of the new text is shown,
// exactly the new text. Rich text tags (<b>, <color=#ff0000>, </color>,
// <size=40> ...) are kept whole and are not characters; a tag pair cut by the join is closed
// before it and reopened after it, so the result stays well formed. A character is one Unicode
// code point: multi-byte UTF-8 sequences are never split.
class TextReveal {
public:
    // Visible characters of a text, outside its tags.
    static int CountCharacters(std::string_view text);
    static std::string Compose(std::string_view start, std::string_view end, int shown);
};

}  // namespace Engine
