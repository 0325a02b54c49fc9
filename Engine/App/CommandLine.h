#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// What the program was asked to do on its command line.
struct Options {
    std::string dataDirectory;  // empty: the default data directory
    int width = 0;              // 0: the window's default size
    int height = 0;
    std::optional<uint64_t> seed;
    bool headless = false;
    double fixedDeltaTime = 1.0 / 60.0;
    bool fixedDeltaTimeGiven = false;
    std::optional<uint64_t> frames;
    std::string scriptFile;
    std::optional<int> autoplayLevels;
    std::string screenshotFile;
    std::string dumpStateFile;
    bool printPrefs = false;
    std::string backend;         // replaces the backend base URLs for this run ("http://host:port/v")
    std::string advertisingId;   // the advertising identifier the device answers with
    std::string importSettings;  // the settings asset file to update from the backend, then exit
    bool adsDebugger = false;    // open the advertisement SDK's mediation debugger once the game runs
    bool noStaticLayer = false;  // draw every surface every frame (no cached picture of the still ones)
    bool help = false;
};

// A base URL for --backend: http:// or https://, a host, printable ASCII without spaces.
bool IsBackendBase(const std::string& url);

// Reads the arguments (without the program name). On a mistake returns nothing and sets error
// to a message naming the argument.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& arguments, std::string* error);

// The arguments a page's address query stands for, for the browser build: "autoplay=2&seed=7"
// (with or without its "?") is "--autoplay=2 --seed=7", and a name alone ("headless") is the
// switch. Names and values are percent-decoded. Nothing on a malformed query, with error set.
std::optional<std::vector<std::string>> ArgumentsFromQuery(const std::string& query, std::string* error);

// The usage text printed for --help and after a mistake.
std::string UsageText(const std::string& program);

}  // namespace Engine
