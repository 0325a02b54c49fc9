/*
 * Breaks styled runs into lines and measures them in pixels. Build walks the runs in order and
 * hands newlines, stretches of spaces and words to a Builder, which gathers pieces on one open
 * line. Word decides whether to break before it appends, and EndLine trims, merges and measures
 * the open line, then stacks it under the earlier ones. Build closes the last line itself, so a
 * layout has at least one line even for empty text.
 */
#include "Engine/UI/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "Engine/UI/Font.h"

namespace Engine {
namespace {

// Takes the length of a character from its lead byte: 0xE2 >> 4 is 14, so 3 bytes. A stray byte
// counts as 1 and a sequence cut off by the end of the string is shortened, so the result stays
// inside s and is at least 1 while at is a valid index.
size_t Utf8Length(const std::string& s, size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    return std::min(n, s.size() - at);
}

struct Builder {
    const std::vector<TextRun>& runs;
    const Font& font;
    float ppu;
    float maxWidth;
    float lineSpacing;
    TextLayout out;
    TextLayout::Line line;
    float lineWidth = 0;       // including trailing spaces
    float solidWidth = 0;      // without them
    int baseSize = 0;

    // Spaces advance only lineWidth, so solidWidth above 0 tells the wrapping code that the open
    // line already holds a word.
    void Append(size_t run, const std::string& text, bool space) {
        if (text.empty()) return;
        const int size = TextLayout::PixelSize(runs[run].size, ppu);
        const int style = runs[run].style;
        line.pieces.push_back({run, text, size, style, 0, 0});
        lineWidth += static_cast<float>(font.Measure(text, size, style));
        if (!space) solidWidth = lineWidth;
    }

    void EndLine() {
        // Drop the trailing spaces, merge neighbours of one run and measure them together.
        while (!line.pieces.empty() && line.pieces.back().text.find_first_not_of(' ') == std::string::npos) line.pieces.pop_back();
        std::vector<TextLayout::Piece> merged;
        for (auto& p : line.pieces) {
            if (!merged.empty() && merged.back().run == p.run) merged.back().text += p.text;
            else merged.push_back(std::move(p));
        }
        float x = 0;
        int height = 0, ascent = 0;
        for (auto& p : merged) {
            p.x = x;
            p.width = font.Measure(p.text, p.pixelSize, p.style);
            x += static_cast<float>(p.width);
            height = std::max(height, font.LineHeight(p.pixelSize, p.style));
            ascent = std::max(ascent, font.Ascent(p.pixelSize, p.style));
        }
        // A blank line has no piece to measure, so it takes its height from the first run's size.
        if (merged.empty()) height = font.LineHeight(baseSize), ascent = font.Ascent(baseSize);
        line.pieces = std::move(merged);
        line.width = x;
        // Spacing scales the height but not the ascent, so the extra room falls below the glyphs:
        // 20 pixels at 1.5 become 30.
        line.height = static_cast<int>(std::lround(height * lineSpacing));
        line.ascent = ascent;
        line.top = out.height;
        out.height += static_cast<float>(line.height);
        out.width = std::max(out.width, x);
        out.lines.push_back(std::move(line));
        line = {};
        lineWidth = solidWidth = 0;
    }

    // The current line's width with text appended in run, measured as EndLine measures it:
    // neighbouring pieces of one run together. A sum of words measured one by one falls short of
    // the whole by kerning and by each word's last glyph, and would let a line outgrow maxWidth.
    float WidthWith(size_t run, const std::string& text) const {
        float width = 0;
        std::string merged;
        // runs.size() stands for no run yet. It is not used as an index, because flush skips an
        // empty string.
        size_t mergedRun = runs.size();
        const auto flush = [&] {
            if (!merged.empty())
                width += static_cast<float>(font.Measure(merged, TextLayout::PixelSize(runs[mergedRun].size, ppu), runs[mergedRun].style));
            merged.clear();
        };
        for (const auto& p : line.pieces) {
            if (p.run != mergedRun) {
                flush();
                mergedRun = p.run;
            }
            merged += p.text;
        }
        if (run != mergedRun) {
            flush();
            mergedRun = run;
        }
        merged += text;
        flush();
        return width;
    }

    // A word wider than a whole line, cut between characters.
    void AppendLongWord(size_t run, const std::string& word) {
        std::string part;
        for (size_t i = 0; i < word.size();) {
            const size_t n = Utf8Length(word, i);
            const std::string next = part + word.substr(i, n);
            // The test for an empty part puts at least one character on each line, so the loop
            // ends even when a single glyph is wider than maxWidth. After a break i has not moved,
            // and the same character is tried again on the new line. With 20 pixel characters and
            // a limit of 50, "abcde" becomes "ab", "cd" and "e".
            if (!part.empty() && WidthWith(run, next) > maxWidth) {
                Append(run, part, false);
                EndLine();
                part.clear();
                continue;
            }
            part = next;
            i += n;
        }
        Append(run, part, false);
    }

    void Word(size_t run, const std::string& word) {
        // Breaks only when a word is already on the line, as otherwise an empty line would come
        // out. The width is then measured again, because after a break the word starts on a fresh
        // line and may fit there whole.
        if (maxWidth > 0 && solidWidth > 0 && WidthWith(run, word) > maxWidth) EndLine();
        if (maxWidth > 0 && WidthWith(run, word) > maxWidth) AppendLongWord(run, word);
        else Append(run, word, false);
    }
};

}  // namespace

// At least 1, so tiny sizes still give a usable pixel size. Halves round away from zero: 10 at
// 1.25 is 12.5 and becomes 13.
int TextLayout::PixelSize(float size, float pixelsPerUnit) { return std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit))); }

TextLayout TextLayout::Build(const std::vector<TextRun>& runs, const Font& font, float pixelsPerUnit, float maxWidth, float lineSpacing) {
    Builder b{runs, font, pixelsPerUnit, maxWidth, lineSpacing, {}, {}};
    b.baseSize = runs.empty() ? 1 : PixelSize(runs.front().size, pixelsPerUnit);
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& text = runs[r].text;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '\n') {
                b.EndLine();
                ++i;
            } else if (text[i] == ' ') {
                const size_t end = text.find_first_not_of(' ', i);
                const size_t stop = end == std::string::npos ? text.size() : end;
                // Spaces that open a wrapped line are dropped.
                if (b.solidWidth > 0 || b.out.lines.empty() || b.maxWidth <= 0) b.Append(r, text.substr(i, stop - i), true);
                i = stop;
            } else {
                const size_t end = text.find_first_of(" \n", i);
                const size_t stop = end == std::string::npos ? text.size() : end;
                b.Word(r, text.substr(i, stop - i));
                i = stop;
            }
        }
    }
    // Closes the line still open, so "a\n" gives two lines, the second one blank.
    b.EndLine();
    return std::move(b.out);
}

}  // namespace Engine
