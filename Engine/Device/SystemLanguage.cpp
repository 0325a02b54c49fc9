/*
 * Translates between locale names and language values through one table of codes. Parsing
 * lowercases the name, cuts it at the first separator and looks up the front part; what follows
 * the separator matters only for Chinese. The reverse lookup scans the same table, so the order of
 * its entries decides which code a language gets.
 */
#include "Engine/Device/SystemLanguage.h"

#include <algorithm>
#include <utility>

namespace Engine {
namespace {

using L = SystemLanguage;

// ISO 639-1 codes, plus the old and the grouped codes locales still use.
constexpr std::pair<std::string_view, SystemLanguage> Codes[] = {
    {"af", L::Afrikaans}, {"ar", L::Arabic}, {"eu", L::Basque}, {"be", L::Belarusian}, {"bg", L::Bulgarian},
    {"ca", L::Catalan}, {"zh", L::Chinese}, {"cs", L::Czech}, {"da", L::Danish}, {"nl", L::Dutch},
    {"en", L::English}, {"et", L::Estonian}, {"fo", L::Faroese}, {"fi", L::Finnish}, {"fr", L::French},
    {"de", L::German}, {"el", L::Greek}, {"he", L::Hebrew}, {"iw", L::Hebrew}, {"hi", L::Hindi},
    {"hu", L::Hungarian}, {"is", L::Icelandic}, {"id", L::Indonesian}, {"in", L::Indonesian}, {"it", L::Italian},
    {"ja", L::Japanese}, {"ko", L::Korean}, {"lv", L::Latvian}, {"lt", L::Lithuanian}, {"no", L::Norwegian},
    {"nb", L::Norwegian}, {"nn", L::Norwegian}, {"pl", L::Polish}, {"pt", L::Portuguese}, {"ro", L::Romanian},
    {"ru", L::Russian}, {"sh", L::SerboCroatian}, {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian},
    {"bs", L::SerboCroatian}, {"sk", L::Slovak}, {"sl", L::Slovenian}, {"es", L::Spanish}, {"sv", L::Swedish},
    {"th", L::Thai}, {"tr", L::Turkish}, {"uk", L::Ukrainian}, {"vi", L::Vietnamese},
};

std::string Lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

SystemLanguage ChineseOf(const std::string& rest) {
    // Takes the lowercased text after the language. The script is searched anywhere and the region
    // only at the start: "hant-cn" is Traditional, and "hans-hk" misses this test and becomes
    // Simplified below.
    if (rest.find("hant") != std::string::npos || rest.starts_with("tw") || rest.starts_with("hk") || rest.starts_with("mo"))
        return L::ChineseTraditional;
    if (rest.find("hans") != std::string::npos || rest.starts_with("cn") || rest.starts_with("sg")) return L::ChineseSimplified;
    return L::Chinese;
}

}  // namespace

SystemLanguage ParseSystemLanguage(std::string_view locale) {
    const std::string name = Lower(locale);
    // The dot matters: "c.utf-8" is the C locale, while "ca" and "cs" are languages.
    if (name == "c" || name == "posix" || name.starts_with("c.")) return L::English;
    const size_t end = name.find_first_of("_-.@");
    const std::string language = name.substr(0, end);
    for (const auto& [code, value] : Codes) {
        if (code != language) continue;
        // Without a separator end is npos, and end + 1 would wrap to 0 and pass the whole name, so
        // that case hands over an empty string.
        if (value == L::Chinese) return ChineseOf(end == std::string::npos ? std::string() : name.substr(end + 1));
        return value;
    }
    return L::Unknown;
}

std::string SystemLanguageCode(SystemLanguage language) {
    if (language == L::ChineseSimplified || language == L::ChineseTraditional) return "zh";
    // The first entry with the language wins: Hebrew gives "he" rather than "iw", and a locale
    // parsed from "hr" comes back as "sh".
    for (const auto& [code, value] : Codes)
        if (value == language) return std::string(code);
    return "";
}

}  // namespace Engine
