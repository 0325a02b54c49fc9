#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Why a resource path ("Maps/Map0", '/' separators) is refused, or nothing when it is fine: it
// must be relative, hold no NUL, no empty component and no "." or ".." component. A folder may
// end with '/' and may be empty (the root).
std::optional<std::string> ResourcePathProblem(std::string_view path, bool folder);

// The list of the packaged resource files, written by the build into the resources folder (see
// cmake/ResourceIndex.cmake), so that folders can be listed where the files can only be opened by
// name (an Android package's assets). The text is a header line, then one file per line, relative
// to the resources folder with '/' separators.
class ResourceIndex {
public:
    // The file's name in the resources folder, and the first line of its text.
    static constexpr const char* FileName = "Resources.index";
    static constexpr const char* Header = "potionshop resource index 1";

    struct Entry {
        std::string name;  // the file's name in its folder
        int line = 0;      // its line in the index
    };

    // Reads an index's text; throws LoadError "<fileName> line N: why" for the first bad line.
    static ResourceIndex Parse(std::string_view text, const std::string& fileName);

    // The files directly in a folder ("" for the root, "Sprites/UI"), sorted by name; nullptr when
    // the index lists nothing there.
    const std::vector<Entry>* FilesIn(const std::string& folder) const;
    size_t size() const { return _count; }

private:
    std::map<std::string, std::vector<Entry>> _folders;
    size_t _count = 0;
};

}  // namespace Engine
