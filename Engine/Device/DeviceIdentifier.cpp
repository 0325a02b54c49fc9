// The install's device identifier: a random UUID kept in the data directory.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

#include "Engine/Core/Guid.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/Store.h"
#include "Engine/Device/SystemInfo.h"

namespace Engine {
namespace {

// Empty until a directory is set, which is how DataDirectory() knows to fall back to the store's
// default.
std::optional<std::filesystem::path>& ChosenDirectory() {
    static std::optional<std::filesystem::path> directory;
    return directory;
}

// The identifier read or made last, with the directory it belongs to.
struct Known {
    std::filesystem::path directory;
    std::string identifier;
};
Known& Last() {
    static Known known;
    return known;
}

// Checks the form 8-4-4-4-12: 32 hexadecimal digits of either case and dashes at 8, 13, 18 and 23
// make 36 characters. The version digits are not looked at.
bool IsUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// Written to a temporary file first and renamed, so a crash never leaves half an identifier.
bool Keep(const std::filesystem::path& file, const std::string& identifier, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The process id keeps two running copies from writing the same temporary file, and sharing
    // the target's directory keeps the rename within one directory.
    const std::filesystem::path temporary = file.string() + ".tmp-" + std::to_string(getpid());
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << identifier << "\n";
        // Writes are buffered, so a full disk may show up only at the flush. A directory that
        // could not be created also ends here, since the file then fails to open.
        if (!out.flush()) {
            *error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        *error = ec.message();
        // The message was taken first because this call overwrites ec.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

void SystemInfo::DataDirectory(const std::filesystem::path& directory) { ChosenDirectory() = directory; }

std::filesystem::path SystemInfo::DataDirectory() { return ChosenDirectory() ? *ChosenDirectory() : Store::DefaultDirectory(); }

std::string SystemInfo::deviceUniqueIdentifier() {
    const std::filesystem::path directory = DataDirectory();
    // The cached value counts only for the directory it came from, so changing the data directory
    // leads to a fresh read.
    if (Last().directory == directory && !Last().identifier.empty()) return Last().identifier;
    const std::filesystem::path file = directory / "device-id";
    std::string identifier;
    {
        std::ifstream in(file);
        // A missing file leaves the string empty, which draws a new identifier without the warning
        // for a damaged one.
        std::getline(in, identifier);
    }
    if (!IsUuid(identifier)) {
        if (!identifier.empty()) Log::Warning("the device identifier in " + file.string() + " is unreadable; drawing a new one");
        identifier = NewGuid();
        if (std::string error; !Keep(file, identifier, &error))
            Log::Warning("cannot keep the device identifier in " + file.string() + " (" + error + "); it will change at the next run");
    }
    // Remembered even when it could not be saved, so that later calls for this directory get the
    // same identifier instead of drawing another.
    Last() = {directory, identifier};
    return identifier;
}

}  // namespace Engine
