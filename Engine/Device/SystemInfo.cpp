/*
 * Gathers facts about the machine from the kernel's text files, sysconf, uname and the
 * environment. Small helpers read and trim the text and give an empty string when a file or key is
 * absent; the queries build on that to choose the next source or a default. Nothing is cached, so
 * each call reads its source again.
 */
#include "Engine/Device/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace Engine {
namespace {

std::string Trim(std::string text) {
    const char* blank = " \t\r\n";
    const size_t first = text.find_first_not_of(blank);
    if (first == std::string::npos) return "";
    // For " a b " first is 1 and the last non-blank is 3, so 3 - 1 + 1 = 3 characters remain: "a
    // b".
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

// The value of the first "key : value" line of /proc/cpuinfo with that key; "" when none.
std::string CpuInfo(const std::string& key) {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(':');
        // Splitting at the first colon keeps later colons in the value; trimming the key removes
        // the tabs that pad it.
        if (colon != std::string::npos && Trim(line.substr(0, colon)) == key) return Trim(line.substr(colon + 1));
    }
    return "";
}

std::string FirstLine(const char* file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return Trim(line);
}

}  // namespace

std::string SystemInfo::deviceModel() {
    const std::string name = FirstLine("/sys/class/dmi/id/product_name");
    return name.empty() ? "Linux PC" : name;
}

std::string SystemInfo::operatingSystem() {
    utsname names{};
    if (uname(&names) != 0) return "Linux";
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

int SystemInfo::systemMemorySize() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, so a 32-bit long cannot overflow: 4194304 pages of 4096 bytes
    // give 16384 megabytes.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

int SystemInfo::processorCount() {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // hardware_concurrency may return 0 when it cannot tell, so the fallback is at least 1.
    return online > 0 ? static_cast<int>(online) : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int SystemInfo::processorFrequency() {
    // The nominal maximum when the kernel reports it (kHz), else the current speed of cpuinfo.
    const std::string khz = FirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    // atol gives 0 for an empty string, so a missing file falls through to cpuinfo; 3600000 kHz
    // becomes 3600.
    if (const long value = std::atol(khz.c_str()); value > 0) return static_cast<int>(value / 1000);
    const std::string mhz = CpuInfo("cpu MHz");
    // Adding 0.5 rounds to the nearest megahertz: 2894.56 becomes 2895.
    return mhz.empty() ? 0 : static_cast<int>(std::atof(mhz.c_str()) + 0.5);
}

std::string SystemInfo::processorType() {
    std::string model = CpuInfo("model name");
    if (model.empty()) model = CpuInfo("Hardware");  // ARM boards
    if (model.empty()) {
        utsname names{};
        if (uname(&names) == 0) model = names.machine;
    }
    return model;
}

SystemLanguage SystemInfo::systemLanguage() {
    // A variable that is set but empty is passed over. The first with text decides, even if its
    // language turns out Unknown.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && value[0]) return ParseSystemLanguage(value);
    return SystemLanguage::English;
}

std::string SystemInfo::systemLanguageCode() { return SystemLanguageCode(systemLanguage()); }

}  // namespace Engine
