/*
 * Finds each secret by trying an environment variable and then a file, and hands back trimmed
 * text. Read does the lookup for all of them, and the public getters differ in what follows: the
 * ad key is dropped when its shape is wrong, the Tenjin key only draws a warning, and the other
 * two fall back to the settings. MaskedForLog stands apart and rewrites JSON text before it is
 * logged.
 */
#include "GameUtils/KPSecrets.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "Engine/Core/Secret.h"
#include "GameUtils/KPConfig.h"

namespace Kappora::GameUtils {

namespace {
std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}

// An empty key passes without a warning, since having none is a normal case. The message gives
// only the source and the length.
std::string Checked(const std::string& key, const std::string& source) {
    if (key.empty() || KPSecrets::IsSdkKeyShape(key)) return key;
    KPConfig::LogWarning("[Ads] the SDK key from " + source + " is not 86 URL-safe Base64 characters (" +
                         std::to_string(key.size()) + " characters given); it is ignored");
    return "";
}
}  // namespace

std::string KPSecrets::Read(const Source& source, const std::filesystem::path& resourcesRoot, std::string* from) {
    // A variable that is set but empty counts as unset and lets the file decide. One holding only
    // blanks still wins, and trims to "".
    if (const char* fromEnvironment = std::getenv(source.variable.c_str()); fromEnvironment && *fromEnvironment) {
        if (from) *from = "the environment variable " + source.variable;
        return Trimmed(fromEnvironment);
    }
    std::ifstream file(resourcesRoot / source.file);
    std::string line;
    if (!file || !std::getline(file, line)) return "";
    if (from) *from = "the file " + source.file;
    return Trimmed(line);
}

bool KPSecrets::IsSdkKeyShape(const std::string& key) {
    if (key.size() != 86) return false;
    for (const char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

std::string KPSecrets::SdkKey(const std::filesystem::path& resourcesRoot) {
    std::string from;
    const std::string key = Read({SDK_KEY_VARIABLE, SDK_KEY_FILE}, resourcesRoot, &from);
    return Checked(key, from);
}

bool KPSecrets::IsTenjinKeyShape(const std::string& key) {
    return key.size() == 32 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isupper(c) || std::isdigit(c); });
}

std::string KPSecrets::TenjinApiKey(const std::filesystem::path& resourcesRoot) {
    std::string from;
    const std::string key = Read(TENJIN_API_KEY, resourcesRoot, &from);
    // Both warnings leave the key as it is; the caller receives whatever Read found.
    if (key.empty())
        KPConfig::LogWarning("[TENJIN] no API key: set " + TENJIN_API_KEY.variable + " or write " + TENJIN_API_KEY.file);
    else if (!IsTenjinKeyShape(key))
        KPConfig::LogWarning("[TENJIN] the API key from " + from + " is not 32 upper-case letters and digits (" +
                             std::to_string(key.size()) + " characters given)");
    return key;
}

std::string KPSecrets::AdjustAppToken(const std::filesystem::path& resourcesRoot, const std::string& fromSettings) {
    const std::string token = Read(ADJUST_APP_TOKEN, resourcesRoot);
    return token.empty() ? fromSettings : token;
}

std::string KPSecrets::FbAppId(const std::filesystem::path& resourcesRoot, const std::string& fromSettings) {
    const std::string id = Read(FB_APP_ID, resourcesRoot);
    return id.empty() ? fromSettings : id;
}

std::string KPSecrets::MaskedForLog(const std::string& json) {
    static const std::string key = "\"ad_unit_id\"";
    const auto blank = [&](size_t i) { return i < json.size() && std::isspace(static_cast<unsigned char>(json[i])); };
    std::string out;
    size_t copied = 0;
    // Worked example: in {"ad_unit_id": "abc"} the name starts at 1 and is 12 long, the colon is
    // at 13 and the value spans 16 to 19. The first 16 characters are copied, the mask replaces
    // abc, and copying resumes at the closing quote.
    for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at)) {
        size_t i = at + key.size();
        while (blank(i)) ++i;
        if (i >= json.size() || json[i] != ':') {
            // No colon follows, so this was a text value and not a member name. The search goes on
            // from i, which lies past the match, so the loop moves forward.
            at = i;
            continue;
        }
        ++i;
        while (blank(i)) ++i;
        if (i >= json.size() || json[i] != '"') {
            // A value that is not a string, such as null, is left as it stands.
            at = i;
            continue;
        }
        const size_t from = ++i;
        while (i < json.size() && json[i] != '"') i += json[i] == '\\' ? 2 : 1;
        // The loop above steps over a backslash and the character after it, so an escaped quote
        // does not end the value. In a cut-off text that step can pass the end: a final backslash
        // at 19 of 20 gives 21, brought back to 20 here.
        const size_t to = std::min(i, json.size());
        out.append(json, copied, from - copied);
        out += Engine::MaskedSecret(std::string_view(json).substr(from, to - from));
        copied = to;
        at = to;
    }
    // Adds what follows the last masked value, or the whole text when nothing matched.
    out.append(json, copied, std::string::npos);
    return out;
}

}  // namespace Kappora::GameUtils
