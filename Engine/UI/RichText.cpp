/*
 * Turns tagged text into runs of one style each, in a single pass with a stack of styles. An
 * opening tag pushes a changed copy of the top style, a closing tag pops back, and other
 * characters collect in a buffer. The buffer is flushed into a run before the stack changes, so
 * the text keeps the style it was written under.
 */
#include "Engine/UI/RichText.h"

#include <cstdio>
#include <cstdlib>

#include "Engine/UI/Font.h"

namespace Engine {
namespace {

struct State {
    int style;
    bool colored;
    Color color;
    float size;
    char kind;  // the tag that opened it: 'b', 'i', 'c', 's'
};

// Leaves out untouched on failure. The length check rejects short or overlong values that sscanf
// alone could accept. "#ff8000" gives about (1, 0.5, 0) with alpha 1.
bool ParseColor(std::string_view value, Color& out) {
    unsigned r = 0, g = 0, b = 0, a = 255;
    const std::string v(value);
    if (v.size() == 7 && std::sscanf(v.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) {
    } else if (v.size() == 9 && std::sscanf(v.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4) {
    } else {
        return false;
    }
    out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, bool rich, float size, int style) {
    std::vector<TextRun> runs;
    std::vector<State> stack{{style, false, Color::White(), size, 0}};
    std::string current;
    const auto flush = [&] {
        // Tags with nothing between them add no run, and empty input gives an empty list.
        if (current.empty()) return;
        const State& s = stack.back();
        runs.push_back({std::move(current), s.style, s.colored, s.color, s.size});
        current.clear();
    };
    const auto close = [&](char kind) {
        // Stops above index 0, so the base style is never popped. Tags opened inside the closed
        // one go with it: in "<b><i>x</b>y" the y is plain, and a later "</i>" finds no match and
        // stays as text.
        for (size_t i = stack.size(); i-- > 1;)
            if (stack[i].kind == kind) {
                flush();
                stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i), stack.end());
                return true;
            }
        return false;
    };
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            const size_t end = text.find('>', i);
            if (end != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, end - i - 1);
                State next = stack.back();
                bool known = true;
                if (tag == "b") next.style |= Font::Bold, next.kind = 'b';
                else if (tag == "i") next.style |= Font::Italic, next.kind = 'i';
                else if (tag.starts_with("color=") && ParseColor(tag.substr(6), next.color)) next.colored = true, next.kind = 'c';
                else if (tag.starts_with("size=") && tag.size() > 5) {
                    char* stop = nullptr;
                    const std::string number(tag.substr(5));
                    const float value = std::strtof(number.c_str(), &stop);
                    // The whole value must be a positive number, so "size=20px" is kept as text.
                    known = stop && *stop == '\0' && value > 0;
                    next.size = value, next.kind = 's';
                } else if (tag == "/b" || tag == "/i" || tag == "/color" || tag == "/size") {
                    const char kind = tag == "/color" ? 'c' : tag == "/size" ? 's' : tag[1];
                    if (close(kind)) {
                        i = end + 1;
                        continue;
                    }
                    known = false;
                } else {
                    known = false;
                }
                if (known) {
                    flush();
                    stack.push_back(next);
                    i = end + 1;
                    continue;
                }
            }
        }
        // Only one character is taken from an unknown tag, so scanning resumes right behind the
        // '<': "<<b>" gives a literal '<' and then a bold tag.
        current += text[i++];
    }
    flush();
    return runs;
}

}  // namespace Engine
