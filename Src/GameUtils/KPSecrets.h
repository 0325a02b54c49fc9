#pragma once
#include <filesystem>
#include <string>

namespace Kappora::GameUtils {

// The secrets of the maker's build, which never live in the repository: read from the environment
// or from an untracked file beside the packaged resources. They are never logged or shown.
class KPSecrets {
public:
    // Where one secret comes from: an environment variable, else the first line of a file under
    // the resources root (Secrets/ there is ignored by git).
    struct Source {
        std::string variable, file;
    };

    // The environment variable and the file (under the resources root) holding the ad SDK key.
    inline static const std::string SDK_KEY_VARIABLE = "POTIONSHOP_AD_SDK_KEY";
    inline static const std::string SDK_KEY_FILE = "Secrets/AdSdkKey.txt";
    inline static const Source TENJIN_API_KEY{"POTIONSHOP_TENJIN_API_KEY", "Secrets/TenjinApiKey.txt"};
    inline static const Source ADJUST_APP_TOKEN{"POTIONSHOP_ADJUST_APP_TOKEN", "Secrets/AdjustAppToken.txt"};
    inline static const Source FB_APP_ID{"POTIONSHOP_FB_APP_ID", "Secrets/FbAppId.txt"};

    // The advertisement SDK key: the environment's, else the file's first line, else "" (the
    // desktop test network needs none). A key of the wrong shape is refused with a warning that
    // names where it came from, never the key.
    static std::string SdkKey(const std::filesystem::path& resourcesRoot);
    // 86 characters of the URL-safe Base64 alphabet (letters, digits, '-' and '_').
    static bool IsSdkKeyShape(const std::string& key);

    // The second attribution SDK's API key, or "" when neither source has one. A key that is not
    // 32 upper-case letters and digits is still used (the SDK decides), with a warning naming
    // where it came from.
    static std::string TenjinApiKey(const std::filesystem::path& resourcesRoot);
    static bool IsTenjinKeyShape(const std::string& key);
    // The first attribution SDK's app token and the social SDK's app id: the secret sources first,
    // else the settings asset's value (which the settings import fills on the maker's machine).
    static std::string AdjustAppToken(const std::filesystem::path& resourcesRoot, const std::string& fromSettings);
    static std::string FbAppId(const std::filesystem::path& resourcesRoot, const std::string& fromSettings);

    // A secret's trimmed text from its sources, "" when neither has one; from names the source
    // ("the environment variable ..." or "the file ...") without the value.
    static std::string Read(const Source& source, const std::filesystem::path& resourcesRoot, std::string* from = nullptr);

    // A JSON text as it may be logged: the value of every "ad_unit_id" member (the session's
    // advertisement records) masked with Engine::MaskedSecret, the rest as it was.
    static std::string MaskedForLog(const std::string& json);
};

}  // namespace Kappora::GameUtils
