#pragma once
#include <filesystem>
#include <string>

#include "GameUtils/KPConfig.h"

namespace Kappora::GameUtils {

// The tooling's settings import: fetches the game's production settings from the maker's
// backend ("games/setting/<gameKpId>/<application id>") and writes them into the settings asset
// file. A failed fetch or a malformed answer leaves the file untouched.
class SettingsImport {
public:
    // True when the file was updated; message says what was done or what is wrong.
    static bool Run(const std::filesystem::path& assetFile, std::string* message, double timeoutSeconds = 60.0);
    // Reads the backend's answer ({"data": {...}}); members that are not used are ignored, a used
    // one of the wrong type fails with its path named.
    static bool ParseAnswer(const std::string& body, KPConfig::DataData& out, std::string* error);
};

}  // namespace Kappora::GameUtils
