#include "GameUtils/KPSecrets.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "GameUtils/KPConfig.h"

namespace Kappora::GameUtils {

namespace {
std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}

std::string Checked(const std::string& key, const std::string& source) {
    if (key.empty() || KPSecrets::IsSdkKeyShape(key)) return key;
    KPConfig::LogWarning("[Ads] the SDK key from " + source + " is not 86 URL-safe Base64 characters (" +
                         std::to_string(key.size()) + " characters given); it is ignored");
    return "";
}
}  // namespace

bool KPSecrets::IsSdkKeyShape(const std::string& key) {
    if (key.size() != 86) return false;
    for (const char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

std::string KPSecrets::SdkKey(const std::filesystem::path& resourcesRoot) {
    if (const char* fromEnvironment = std::getenv(SDK_KEY_VARIABLE.c_str()); fromEnvironment && *fromEnvironment)
        return Checked(Trimmed(fromEnvironment), "the environment variable " + SDK_KEY_VARIABLE);
    std::ifstream file(resourcesRoot / SDK_KEY_FILE);
    std::string line;
    if (!file || !std::getline(file, line)) return "";
    return Checked(Trimmed(line), "the file " + SDK_KEY_FILE);
}

}  // namespace Kappora::GameUtils
