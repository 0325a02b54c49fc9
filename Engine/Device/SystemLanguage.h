#pragma once
#include <string>
#include <string_view>

namespace Engine {

// The language the device is set to.
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, ChineseSimplified, ChineseTraditional,
    Czech, Danish, Dutch, English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hindi, Hungarian,
    Icelandic, Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
    Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
    Unknown,
};

// The language of a POSIX locale name ("fr_FR.UTF-8", "pt_BR", "zh_TW.Big5", "sr@latin").
// "C" and "POSIX" (the system's untranslated messages, which are English) give English; an empty
// name and a language not in the list give Unknown. Chinese: zh_CN and zh_SG are Simplified,
// zh_TW, zh_HK and zh_MO Traditional, a bare "zh" is Chinese.
SystemLanguage ParseSystemLanguage(std::string_view locale);

// The ISO 639-1 code of a language ("en", "fr", "zh" for every Chinese); "" for Unknown.
std::string SystemLanguageCode(SystemLanguage language);

}  // namespace Engine
