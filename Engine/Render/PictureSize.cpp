/*
 * Reads the size a PNG, JPEG or SVG picture declares for itself, without decoding it. The PNG size
 * stands at fixed offsets, the JPEG one is found by stepping from segment to segment, and the SVG
 * one comes from the attributes of the first svg element. Each function returns nothing when it
 * can't reach a size.
 */
#include "Engine/Render/PictureSize.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Engine {
namespace {

// Most significant byte first: 00 00 01 2C gives 300. The caller must make sure that four bytes
// exist from at onward.
uint32_t BigEndian32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The value of attribute name in the tag text, or nothing.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // The name must start a word, so a search for width passes over stroke-width.
        if (at > 0 && !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        const size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(tag.substr(i + 1, end - i - 1));
    }
    return std::nullopt;
}

// A length in pixels (96 per inch, as the SVG rasteriser counts); nothing for percentages or text
// that is no length.
std::optional<double> Length(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // What strtod leaves unread is the unit: 2in gives 192, 72pt gives 96, and 50% gives nothing.
    const double number = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(number)) return std::nullopt;
    const std::string unit(end);
    if (unit.empty() || unit == "px") return number;
    if (unit == "in") return number * 96;
    if (unit == "cm") return number * 96 / 2.54;
    if (unit == "mm") return number * 96 / 25.4;
    if (unit == "pt") return number * 96 / 72;
    if (unit == "pc") return number * 16;
    if (unit == "em" || unit == "ex") return number * 16;
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> DeclaredPngSize(std::string_view bytes) {
    static constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
    // 24 bytes reach just past the height: 8 of signature, then 4 each of length, type, width and
    // height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != Signature || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    return PictureSize{static_cast<double>(BigEndian32(bytes, 16)), static_cast<double>(BigEndian32(bytes, 20))};
}

std::optional<PictureSize> DeclaredJpegSize(std::string_view bytes) {
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xD8) return std::nullopt;
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            // Steps a single byte, so the second 0xFF is tried as the start of the marker.
            ++at;
            continue;
        }
        const size_t length = static_cast<size_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 | static_cast<unsigned char>(bytes[at + 3]);
        // 0xC4, 0xC8 and 0xCC lie in the range but don't start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > bytes.size()) return std::nullopt;
            const auto byte = [&](size_t i) { return static_cast<double>(static_cast<unsigned char>(bytes[i])); };
            // Height is stored before width, so the later pair is read first; bytes 04 B0 give 4 *
            // 256 + 176 = 1200.
            return PictureSize{byte(at + 7) * 256 + byte(at + 8), byte(at + 5) * 256 + byte(at + 6)};
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // puts the next marker at 20.
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<PictureSize> DeclaredSvgSize(std::string_view text) {
    // The first <svg element outside comments.
    size_t start = std::string_view::npos;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (text.substr(at, 4) == "<!--") {
            // Jumps to the comment's end, so an svg tag written inside it is not taken.
            at = text.find("-->", at + 4);
            if (at == std::string_view::npos) return std::nullopt;
            continue;
        }
        // The next character must end the name, so a longer name beginning with svg doesn't match.
        if (text.substr(at, 4) == "<svg" && at + 4 < text.size() && (std::isspace(static_cast<unsigned char>(text[at + 4])) || text[at + 4] == '>')) {
            start = at;
            break;
        }
    }
    if (start == std::string_view::npos) return std::nullopt;
    const size_t end = text.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view tag = text.substr(start + 4, end - start - 4);
    std::optional<double> width, height;
    if (auto w = Attribute(tag, "width")) width = Length(*w);
    if (auto h = Attribute(tag, "height")) height = Length(*h);
    // The box only fills in what is missing: width 100% with a box of 0 0 24 12 gives a width of
    // 24.
    if (auto box = Attribute(tag, "viewBox"); box && (!width || !height)) {
        // strtod skips spaces but stops at a comma.
        for (char& c : *box)
            if (c == ',') c = ' ';
        double x = 0, y = 0, w = 0, h = 0;
        char* cursor = box->data();
        double* parts[] = {&x, &y, &w, &h};
        bool ok = true;
        for (double* part : parts) {
            char* next = nullptr;
            *part = std::strtod(cursor, &next);
            // next stays at cursor when no number is found; one bad part rules out the whole box.
            ok = ok && next != cursor && std::isfinite(*part);
            cursor = next;
        }
        if (ok) {
            if (!width) width = w;
            if (!height) height = h;
        }
    }
    if (!width || !height) return std::nullopt;
    return PictureSize{*width, *height};
}

}  // namespace Engine
