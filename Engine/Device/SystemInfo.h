#pragma once
#include <filesystem>
#include <string>

#include "Engine/Device/SystemLanguage.h"

namespace Engine {

// Facts about the device the game runs on, as the services report them.
class SystemInfo {
public:
    // A random UUID drawn once per install and kept in the file "device-id" of the data
    // directory (not a hardware serial): the same in every run with that directory.
    static std::string deviceUniqueIdentifier();
    // The data directory the identifier lives in, set by the program at start; until then
    // Store::DefaultDirectory().
    static void DataDirectory(const std::filesystem::path& directory);
    static std::filesystem::path DataDirectory();

    static std::string deviceModel();      // the DMI product name, else "Linux PC"
    static std::string operatingSystem();  // "Linux 6.1.0-18-amd64 x86_64"
    static int systemMemorySize();         // megabytes
    static int processorCount();
    static int processorFrequency();       // megahertz, 0 when unknown
    static std::string processorType();    // the processor's model name
    // From LC_ALL, else LC_MESSAGES, else LANG (the first that is set and not empty); English
    // when none is set, since the system then speaks in the C locale.
    static SystemLanguage systemLanguage();
    static std::string systemLanguageCode();  // "en"
};

}  // namespace Engine
