#include "Engine/Data/Resources.h"

#include <algorithm>
#include <system_error>
#include <unistd.h>

#include "Engine/Core/Log.h"
#include "Engine/Data/ResourceFile.h"
#include "Engine/Scene/Template.h"

namespace Engine {
namespace {

struct Loader {
    std::string extension;
    const TypeInfo* produces;
    Resources::LoadFunction load;
};

// Function-local so that loaders can register from static initialisers of any library.
std::vector<Loader>& Loaders() {
    static std::vector<Loader> loaders;
    return loaders;
}

Resources*& Installed() {
    static Resources* resources = nullptr;
    return resources;
}

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
// Everything from the first '.', so "Map0.template.json" has ".template.json".
std::string ExtensionOf(const std::string& fileName) {
    const size_t dot = fileName.find('.');
    return dot == std::string::npos ? std::string() : Lowercase(fileName.substr(dot));
}
std::string StemOf(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

// Names of the regular files directly in a folder as the file system lists it.
std::vector<std::string> ListFolder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
    }
    return names;
}

// Files the build leaves out of the index: its own file and hidden files (which packaging drops).
bool Unlisted(const std::string& name) { return name.empty() || name.front() == '.' || name.rfind(ResourceIndex::FileName, 0) == 0; }

// A loader can serve a request when what it makes may be what is wanted (a data-asset loader
// makes some Asset; the type read from the file decides).
bool Related(const TypeInfo& produces, const TypeInfo& wanted) { return produces.IsA(wanted) || wanted.IsA(produces); }

bool HasLoaderFor(const std::string& extension, const TypeInfo& wanted) {
    return std::any_of(Loaders().begin(), Loaders().end(),
                       [&](const Loader& l) { return l.extension == extension && Related(*l.produces, wanted); });
}

}  // namespace

Resources::Resources(std::filesystem::path root, FolderListing listing)
    : _root(std::move(root)), _listing(listing), _previousSource(AssetSource::Current()), _previous(Installed()) {
    AssetSource::Current(this);
    Installed() = this;
}

Resources::~Resources() {
    if (AssetSource::Current() == this) AssetSource::Current(_previousSource);
    if (Installed() == this) Installed() = _previous;
}

Resources& Resources::Current() {
    if (Installed()) return *Installed();
    static Resources* fallback = new Resources(DefaultRoot());  // lives for the whole process
    return *fallback;
}

std::filesystem::path Resources::DefaultRoot() {
#ifdef __EMSCRIPTEN__
    return "/game/Resources";  // where the page's packaged data puts them
#endif
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = exe.parent_path() / "Resources";
        if (std::filesystem::is_directory(beside, ec)) return beside;
    }
    return std::filesystem::path(POTIONSHOP_SOURCE_DIR) / "Src" / "Resources";
}

void Resources::RegisterLoader(std::string extension, const TypeInfo& produces, LoadFunction load) {
    Loaders().push_back({Lowercase(std::move(extension)), &produces, std::move(load)});
}

void Resources::Fail(std::string message) {
    Log::Error(message);
    _lastError = std::move(message);
}

bool Resources::CheckPath(const std::string& path, bool folder) {
    const auto problem = ResourcePathProblem(path, folder);
    if (problem) Fail("resource path \"" + path + "\" refused: " + *problem);
    return !problem;
}

const ResourceIndex* Resources::Index() {
    if (_indexRead) return _index ? &*_index : nullptr;
    _indexRead = true;
    const std::filesystem::path file = IndexFile();
    const char* instead = _listing == FolderListing::Allowed ? "; the folders are listed instead" : "; without it no folder can be listed";
    std::string text;
    try {
        text = ReadResourceFile(file);
    } catch (const std::exception& e) {
        // Where folders can be listed nothing is lost without it (the test fixtures' folders have
        // none); where they cannot, no folder holds anything.
        const std::string message = std::string(e.what()) + instead;
        if (_listing == FolderListing::Allowed) Log::Info(message);
        else Fail(message);
        return nullptr;
    }
    try {
        _index = ResourceIndex::Parse(text, file.string());
    } catch (const std::exception& e) {
        Fail(e.what() + std::string(instead));
    }
    return _index ? &*_index : nullptr;
}

std::vector<Resources::Listed> Resources::FilesIn(const std::string& folder) {
    std::vector<Listed> files;
    const ResourceIndex* index = Index();
    if (index)
        if (const auto* entries = index->FilesIn(folder))
            for (const ResourceIndex::Entry& entry : *entries) files.push_back({entry.name, entry.line});
    if (_listing == FolderListing::None) return files;
    // Where the folder can be listed as well, a file added since the index was written is found
    // all the same.
    const size_t indexed = files.size();
    for (std::string& name : ListFolder(folder.empty() ? _root : _root / folder)) {
        if (Unlisted(name)) continue;
        const auto listed = std::lower_bound(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(indexed), name,
                                             [](const Listed& l, const std::string& n) { return l.name < n; });
        if (listed != files.begin() + static_cast<std::ptrdiff_t>(indexed) && listed->name == name) continue;
        if (index && !_staleReported) {
            _staleReported = true;
            Log::Warning(IndexFile().string() + ": does not list " + (folder.empty() ? name : folder + "/" + name) +
                         ", which is in its folder: the index is out of date (the build writes it anew)");
        }
        files.push_back({std::move(name), 0});
    }
    std::sort(files.begin(), files.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
    return files;
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path, const TypeInfo& wanted) {
    if (!CheckPath(path, false)) return nullptr;
    if (auto it = _cache.find(path); it != _cache.end())
        for (const Cached& c : it->second)
            if (c.asset->type().IsA(wanted)) return c.asset;

    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::filesystem::path folderPath = folder.empty() ? _root : _root / folder;
    for (const Listed& listed : FilesIn(folder)) {
        if (StemOf(listed.name) != name) continue;
        const std::string extension = ExtensionOf(listed.name);
        if (!HasLoaderFor(extension, wanted)) continue;
        const std::filesystem::path file = folderPath / listed.name;
        if (listed.line > 0 && !ResourceFileOpens(file)) {
            Fail(file.string() + ": listed in " + IndexFile().string() + " line " + std::to_string(listed.line) +
                 " but cannot be read: the index is out of date (the build writes it anew)");
            continue;
        }
        if (auto asset = LoadFile(file, extension, path, wanted)) return asset;
    }
    return nullptr;
}

std::shared_ptr<Asset> Resources::LoadFile(const std::filesystem::path& file, const std::string& extension, const std::string& path,
                                           const TypeInfo& wanted) {
    // Copied: a loader may register another loader while it runs.
    const std::vector<Loader> loaders = Loaders();
    for (const Loader& loader : loaders) {
        if (loader.extension != extension || !Related(*loader.produces, wanted)) continue;
        auto& cached = _cache[path];
        // This loader already made its asset of this path, and it is not of the wanted type.
        if (std::any_of(cached.begin(), cached.end(), [&](const Cached& c) { return c.produces == loader.produces; })) continue;
        // Another type of the same path may load meanwhile; the same one again is a cycle.
        const std::string loading = path + '\n' + loader.produces->name();
        if (!_inProgress.insert(loading).second) {
            Fail(file.string() + ": refers to itself (\"" + path + "\" is needed while it is being loaded)");
            return nullptr;
        }
        std::shared_ptr<Asset> asset;
        try {
            asset = loader.load(file, path);
        } catch (const std::exception& e) {
            const std::string message = e.what();
            Fail(message.find(file.string()) == std::string::npos ? file.string() + ": " + message : message);
        }
        _inProgress.erase(loading);
        if (!asset) continue;
        asset->path(path);
        asset->name(path.substr(path.rfind('/') + 1));
        _cache[path].push_back({loader.produces, asset});
        if (asset->type().IsA(wanted)) return asset;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAllAssets(const std::string& folder, const TypeInfo& wanted) {
    std::vector<std::shared_ptr<Asset>> assets;
    if (!CheckPath(folder, true)) return assets;
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::string> names;
    for (const Listed& listed : FilesIn(prefix.empty() ? prefix : prefix.substr(0, prefix.size() - 1))) {
        const std::string stem = StemOf(listed.name);
        if (stem.empty() || !HasLoaderFor(ExtensionOf(listed.name), wanted)) continue;
        names.push_back(stem);
    }
    std::sort(names.begin(), names.end());  // by name, one entry for "Coin.png" and "Coin.svg"
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string& name : names)
        if (auto asset = LoadAsset(prefix + name, wanted)) assets.push_back(std::move(asset));
    return assets;
}

void Resources::UnloadUnusedAssets() {
    // Repeated: dropping an asset may leave the assets it held unused in turn.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (auto it = _cache.begin(); it != _cache.end();) {
            auto& entries = it->second;
            const size_t before = entries.size();
            std::erase_if(entries, [](const Cached& c) { return c.asset.use_count() == 1 && !c.asset->Is<Template>(); });
            dropped |= entries.size() != before;
            it = entries.empty() ? _cache.erase(it) : std::next(it);
        }
    }
}

size_t Resources::cachedCount() const {
    size_t n = 0;
    for (const auto& [path, entries] : _cache) n += entries.size();
    return n;
}

}  // namespace Engine
