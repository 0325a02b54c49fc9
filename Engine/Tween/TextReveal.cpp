/*
 * Builds the in-between text of a reveal, where the first characters come from the end text and
 * the remainder from the start text. Both are split into tags, which have no width, and visible
 * characters, one per UTF-8 code point. Compose cuts both token lists after the same number of
 * characters, then closes and reopens tags around the seam so that markup stays paired.
 */
#include "Engine/Tween/TextReveal.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace Engine {
namespace {

// The views point into the tokenized string, which must outlive the tokens. The name is meaningful
// only when tag is set, since a failed tag match may leave it filled.
struct Token {
    std::string_view text;
    std::string_view name;  // tags only
    bool tag = false;
    bool closing = false;
};

bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '#'; }
bool NameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '#' || c == '_' || c == '-';
}

// A tag starting at i: "<name>", "<name=value>" or "</name>"; 0 when the '<' is plain text.
size_t TagLength(std::string_view s, size_t i, std::string_view& name, bool& closing) {
    size_t j = i + 1;
    closing = j < s.size() && s[j] == '/';
    if (closing) ++j;
    // A '<' not followed by a name, as in "a < b", stays plain text.
    if (j >= s.size() || !NameStart(s[j])) return 0;
    const size_t nameStart = j;
    while (j < s.size() && NameChar(s[j])) ++j;
    name = s.substr(nameStart, j - nameStart);
    if (j < s.size() && s[j] == '=' && !closing) {
        while (j < s.size() && s[j] != '>' && s[j] != '<') ++j;
    }
    // Another '<' or the end of the text before '>' means this was no tag. For "<color=red>" at i
    // = 0 the result is 11.
    if (j >= s.size() || s[j] != '>') return 0;
    return j + 1 - i;
}

size_t CodePointLength(std::string_view s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xC3 shifted right by 5 is 6, so two bytes.
    // A stray continuation byte counts as one.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    length = std::min(length, s.size() - i);
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;  // broken sequence: one byte
    return length;
}

std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < s.size();) {
        Token token;
        if (s[i] == '<') {
            if (size_t length = TagLength(s, i, token.name, token.closing)) {
                token.tag = true;
                token.text = s.substr(i, length);
                tokens.push_back(token);
                i += length;
                continue;
            }
        }
        token.text = s.substr(i, CodePointLength(s, i));
        tokens.push_back(token);
        i += token.text.size();
    }
    return tokens;
}

// Index just past the `count`-th visible character (tokens.size() if there are fewer).
size_t AfterCharacters(const std::vector<Token>& tokens, int count) {
    // Tags do not use up the count: for "<b>Hi</b>" and a count of 1 the result is 2, just past
    // the "H".
    if (count <= 0) return 0;
    for (size_t i = 0; i < tokens.size(); ++i)
        if (!tokens[i].tag && --count == 0) return i + 1;
    return tokens.size();
}

// The opening tags still open after tokens [0, cut), outermost first.
std::vector<const Token*> OpenTags(const std::vector<Token>& tokens, size_t cut) {
    std::vector<const Token*> open;
    for (size_t i = 0; i < cut; ++i) {
        const Token& t = tokens[i];
        if (!t.tag) continue;
        if (!t.closing) {
            open.push_back(&t);
            continue;
        }
        // A closing tag removes the innermost open tag of its name, even when tags interleave; one
        // without a partner is ignored.
        for (size_t k = open.size(); k-- > 0;)
            if (open[k]->name == t.name) {
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                break;
            }
    }
    return open;
}

bool ClosedLater(const std::vector<Token>& tokens, size_t from, std::string_view name) {
    for (size_t i = from; i < tokens.size(); ++i)
        if (tokens[i].tag && tokens[i].closing && tokens[i].name == name) return true;
    return false;
}

}  // namespace

int TextReveal::CountCharacters(std::string_view text) {
    int count = 0;
    for (const Token& t : Tokenize(text))
        if (!t.tag) ++count;
    return count;
}

std::string TextReveal::Compose(std::string_view start, std::string_view end, int shown) {
    if (shown <= 0) return std::string(start);
    const std::vector<Token> to = Tokenize(end);
    const size_t cutTo = AfterCharacters(to, shown);
    // The count check catches an end text whose last character is followed by tags. Any surplus of
    // a longer start text is dropped at this point.
    if (cutTo >= to.size() || CountCharacters(end) <= shown) return std::string(end);

    std::string result;
    for (size_t i = 0; i < cutTo; ++i) result += to[i].text;
    const auto openTo = OpenTags(to, cutTo);
    // Closers go innermost first, and just for tags that the end text closes itself: one left open
    // there stays open here. "<b>Hi</b>" cut after one character gives "<b>H</b>".
    for (size_t k = openTo.size(); k-- > 0;)
        if (ClosedLater(to, cutTo, openTo[k]->name)) {
            result += "</";
            result += openTo[k]->name;
            result += '>';
        }

    const std::vector<Token> from = Tokenize(start);
    const size_t cutFrom = AfterCharacters(from, shown);
    // If just tags remain in the start text there is nothing to style, so the tail is left off.
    bool anyLeft = false;
    for (size_t i = cutFrom; i < from.size() && !anyLeft; ++i) anyLeft = !from[i].tag;
    if (!anyLeft) return result;
    // The cut dropped these openers while their closers are still in the tail, so they are
    // repeated, outermost first: "<i>abc</i>" cut after one character continues as "<i>bc</i>".
    for (const Token* open : OpenTags(from, cutFrom))
        if (ClosedLater(from, cutFrom, open->name)) result += open->text;
    for (size_t i = cutFrom; i < from.size(); ++i) result += from[i].text;
    return result;
}

}  // namespace Engine
