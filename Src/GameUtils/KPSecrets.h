#pragma once
#include <filesystem>
#include <string>

namespace Kappora::GameUtils {

// The secrets of the maker's build, which never live in the repository: read from the environment
// or from an untracked file beside the packaged resources. They are never logged or shown.
class KPSecrets {
public:
    // The environment variable and the file (under the resources root) holding the ad SDK key.
    inline static const std::string SDK_KEY_VARIABLE = "POTIONSHOP_AD_SDK_KEY";
    inline static const std::string SDK_KEY_FILE = "Secrets/AdSdkKey.txt";

    // The advertisement SDK key: the environment's, else the file's first line, else "" (the
    // desktop test network needs none). A key of the wrong shape is refused with a warning that
    // names where it came from, never the key.
    static std::string SdkKey(const std::filesystem::path& resourcesRoot);
    // 86 characters of the URL-safe Base64 alphabet (letters, digits, '-' and '_').
    static bool IsSdkKeyShape(const std::string& key);
};

}  // namespace Kappora::GameUtils
