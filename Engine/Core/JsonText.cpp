/*
 * Turns text into a JSON value in two passes: a plain scan that refuses NUL bytes and excessive
 * nesting, then nlohmann's SAX parse, whose events build the value. Both yield a byte position,
 * which becomes the line and column in the message. The scan has to come first, because the depth
 * limit is enforced there and nowhere in the parse. The caller's value is replaced only once both
 * passes have succeeded.
 */
#include "Engine/Core/JsonText.h"

#include <algorithm>

namespace Engine {
namespace {

std::string Where(std::string_view text, size_t position) {
    position = std::min(position, text.size());
    const std::string_view before = text.substr(0, position);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lineStart = before.rfind('\n');
    const size_t column = lineStart == std::string_view::npos ? position + 1 : position - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The first NUL byte or nesting level too deep, outside strings; npos when there is none.
size_t FirstStructuralFault(std::string_view text, std::string& reason) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Tested before the string state, so a NUL inside a string is refused as well.
        if (c == '\0') {
            reason = "a NUL byte";
            return i;
        }
        if (inString) {
            // A backslash shields just the next character, so an escaped quote does not end the
            // string and the brackets after it stay uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxJsonDepth) {
                reason = "nested deeper than " + std::to_string(MaxJsonDepth) + " levels";
                return i;
            }
        } else if (c == ']' || c == '}') {
            // Mismatched brackets are not judged here; the parser that runs afterwards refuses
            // them.
            --depth;
        }
    }
    return std::string_view::npos;
}

// nlohmann's message without its "[json.exception...] " tag and its own position prefix.
std::string Reason(const nlohmann::detail::exception& e) {
    std::string text = e.what();
    if (const size_t tag = text.find("] "); text.rfind("[json.exception", 0) == 0 && tag != std::string::npos) text.erase(0, tag + 2);
    if (text.rfind("parse error", 0) == 0)
        if (const size_t colon = text.find(": "); colon != std::string::npos) text.erase(0, colon + 2);
    return text;
}

// Builds the value like nlohmann's own DOM reader but records the position of the first error.
template <class Json>
class Reader {
public:
    // The false turns exceptions off in the DOM builder, so its parse_error returns false and ends
    // the parse after the position and reason have been recorded.
    explicit Reader(Json& root) : _dom(root, false) {}
    bool null() { return _dom.null(); }
    bool boolean(bool v) { return _dom.boolean(v); }
    bool number_integer(typename Json::number_integer_t v) { return _dom.number_integer(v); }
    bool number_unsigned(typename Json::number_unsigned_t v) { return _dom.number_unsigned(v); }
    bool number_float(typename Json::number_float_t v, const std::string& s) { return _dom.number_float(v, s); }
    bool string(typename Json::string_t& v) { return _dom.string(v); }
    bool binary(typename Json::binary_t& v) { return _dom.binary(v); }
    bool start_object(std::size_t n) { return _dom.start_object(n); }
    bool key(typename Json::string_t& v) { return _dom.key(v); }
    bool end_object() { return _dom.end_object(); }
    bool start_array(std::size_t n) { return _dom.start_array(n); }
    bool end_array() { return _dom.end_array(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        // The parser counts the characters it has read, the offending one included, so its index
        // is one less. Zero stays zero, since the unsigned value would wrap.
        _position = position > 0 ? position - 1 : 0;
        _reason = Reason(e);
        return _dom.parse_error(position, token, e);
    }
    size_t position() const { return _position; }
    const std::string& reason() const { return _reason; }

private:
    nlohmann::detail::json_sax_dom_parser<Json> _dom;
    size_t _position = 0;
    std::string _reason;
};

template <class Json>
bool Parse(std::string_view text, Json& out, std::string* error) {
    const auto fail = [&](size_t position, const std::string& reason) {
        if (error) *error = "not valid JSON at " + Where(text, position) + ": " + reason;
        return false;
    };
    std::string reason;
    if (const size_t at = FirstStructuralFault(text, reason); at != std::string_view::npos) return fail(at, reason);
    Json parsed;
    Reader<Json> reader(parsed);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const nlohmann::detail::exception& e) {
        // An exception arriving here did not go through the reader's parse_error, so there is no
        // recorded position and the end of the text is reported.
        return fail(text.size(), Reason(e));
    }
    if (!ok) return fail(reader.position(), reader.reason().empty() ? "unreadable" : reader.reason());
    out = std::move(parsed);
    return true;
}

}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string* error) { return Parse(text, out, error); }
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string* error) { return Parse(text, out, error); }

}  // namespace Engine
