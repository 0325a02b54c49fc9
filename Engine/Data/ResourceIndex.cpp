/*
 * Checks resource paths and turns the index text into sorted file lists by folder. Parse puts
 * every listed file through ResourcePathProblem, so FilesIn only serves names that passed it. The
 * first bad line ends the parse with an exception, and no partial index is returned.
 */
#include "Engine/Data/ResourceIndex.h"

#include <algorithm>
#include <set>

#include "Engine/Scene/SceneFile.h"

namespace Engine {

std::optional<std::string> ResourcePathProblem(std::string_view path, bool folder) {
    if (path.empty()) return folder ? std::nullopt : std::optional<std::string>("it is empty");
    if (path.front() == '/') return "it must be relative to the resources folder";
    if (path.find('\0') != std::string_view::npos) return "it contains a NUL character";
    const std::string_view body = folder && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
    // The <= lets a trailing slash count as an empty last component: for the file path "Maps/"
    // start becomes 5, equal to the size, and the empty part is refused. For a folder one trailing
    // slash was cut off above.
    for (size_t start = 0; start <= body.size();) {
        const size_t slash = std::min(body.find('/', start), body.size());
        const std::string_view part = body.substr(start, slash - start);
        if (part.empty()) return "it has an empty component";
        if (part == "." || part == "..") return "it may not contain \".\" or \"..\" components";
        start = slash + 1;
    }
    return std::nullopt;
}

ResourceIndex ResourceIndex::Parse(std::string_view text, const std::string& fileName) {
    ResourceIndex index;
    // Holds views into text, which outlives the set, so names are not copied to find duplicates.
    std::set<std::string_view> seen;
    int line = 0;
    // Always throws, so the code after a fail call can rely on its check having passed.
    const auto fail = [&](const std::string& why) { throw LoadError(fileName + " line " + std::to_string(line) + ": " + why); };
    for (size_t start = 0; start < text.size();) {
        ++line;
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) fail("the last line has no end (the file is cut short)");
        const std::string_view entry = text.substr(start, end - start);
        start = end + 1;
        if (line == 1) {
            if (entry != Header) fail(std::string("not a resource index (the first line must be \"") + Header + "\")");
            continue;
        }
        if (std::any_of(entry.begin(), entry.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\\'; }))
            fail("the file name holds a control character or a backslash");
        if (auto problem = ResourcePathProblem(entry, false)) fail("\"" + std::string(entry) + "\" is refused: " + *problem);
        if (!seen.insert(entry).second) fail("\"" + std::string(entry) + "\" is listed twice");
        // "Sprites/UI/a.png" is filed as "a.png" under "Sprites/UI", and "a.png" alone under "".
        const size_t slash = entry.rfind('/');
        const std::string folder(slash == std::string_view::npos ? std::string_view() : entry.substr(0, slash));
        index._folders[folder].push_back({std::string(slash == std::string_view::npos ? entry : entry.substr(slash + 1)), line});
        ++index._count;
    }
    if (line == 0) {
        // No line was read, so the count is set to 1 for the message to name the line where the
        // header belongs.
        line = 1;
        fail("the file is empty (the first line must be \"" + std::string(Header) + "\")");
    }
    for (auto& [folder, entries] : index._folders)
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return index;
}

const std::vector<ResourceIndex::Entry>* ResourceIndex::FilesIn(const std::string& folder) const {
    // The key must match exactly, without a trailing slash. A folder that holds only subfolders
    // has no entry and gives nullptr.
    const auto it = _folders.find(folder);
    return it == _folders.end() ? nullptr : &it->second;
}

}  // namespace Engine
