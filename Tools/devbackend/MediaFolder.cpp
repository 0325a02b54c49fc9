/*
 * Looks up one media file by name and returns its bytes with a content type. Read first lets
 * IsPlainName judge the name, then checks what the path is on disk, and only then opens it. The
 * type comes from the extension alone, never from the content.
 */
#include "Tools/devbackend/MediaFolder.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace DevBackend {
namespace {

std::string ContentType(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> types{
        {".mp4", "video/mp4"},        {".m4v", "video/mp4"}, {".webm", "video/webm"}, {".ogv", "video/ogg"},
        {".mkv", "video/x-matroska"}, {".png", "image/png"}, {".jpg", "image/jpeg"},  {".svg", "image/svg+xml"}};
    std::string extension = file.extension().string();
    // Makes ".MP4" match ".mp4". The cast is needed because tolower is undefined for negative char
    // values.
    for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto found = types.find(extension);
    return found == types.end() ? "application/octet-stream" : found->second;
}

}  // namespace

bool MediaFolder::IsPlainName(const std::string& name) {
    // Refusing a leading dot rules out "." and "..", and the character test below rules out path
    // separators.
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

std::optional<MediaFolder::File> MediaFolder::Read(const std::string& name) const {
    if (!IsPlainName(name)) return std::nullopt;
    const std::filesystem::path file = _folder / name;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link is not a regular file here. A missing
    // file ends the same way, without an exception.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream content;
    // The whole file is held in memory; an empty one gives an empty content, not nullopt.
    content << in.rdbuf();
    return File{content.str(), ContentType(file)};
}

}  // namespace DevBackend
