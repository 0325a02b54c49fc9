#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Asset.h"
#include "Engine/Data/ResourceIndex.h"

namespace Engine {

// The packaged content under a root folder (Src/Resources in the sources, Resources/ beside the
// installed binary), loaded by path without extension with '/' separators ("Maps/Map0").
// Which file a path names is decided by the loaders registered per extension: the extension is
// everything from the first '.' of the file name ("Map0.template.json" has ".template.json").
// Loaded assets are cached by path and type until UnloadUnusedAssets drops those nobody holds.
// While it lives it is the AssetSource that scene files take their assets from.
// Folders are listed from the index the build writes into the root (ResourceIndex); without a
// readable index, from the folders themselves where they can be listed.
class Resources final : public AssetSource {
public:
    // Whether the folders themselves can be listed: not where the files can only be opened by name
    // (an Android package's assets), where the index alone tells what each folder holds.
    enum class FolderListing { Allowed, None };

    // Reads the file of a packaged asset; path is the asset's path. It may throw (LoadError,
    // FieldError or any std::exception) with a message naming the file: the error is logged,
    // kept as lastError() and the load gives nullptr.
    using LoadFunction = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, const std::string& path)>;

    explicit Resources(std::filesystem::path root, FolderListing listing = FolderListing::Allowed);
    ~Resources() override;
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The resources installed last; when none lives, a process-wide one at DefaultRoot().
    static Resources& Current();
    // Resources/ next to the running binary, else the source tree's Src/Resources.
    static std::filesystem::path DefaultRoot();
    // Registers how files of one extension (".png", ".wav", ...) become assets of a type; called
    // from static initialisers of the facilities that own those types.
    static void RegisterLoader(std::string extension, const TypeInfo& produces, LoadFunction load);

    const std::filesystem::path& root() const { return _root; }

    // The asset of type T at path, or nullptr when there is none (or the path is refused).
    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path, T::StaticType()));
    }
    // Every asset of type T directly in folder, sorted by name.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& asset : LoadAllAssets(folder, T::StaticType())) out.push_back(std::dynamic_pointer_cast<T>(asset));
        return out;
    }

    std::shared_ptr<Asset> LoadAsset(const std::string& path, const TypeInfo& wanted) override;
    std::vector<std::shared_ptr<Asset>> LoadAllAssets(const std::string& folder, const TypeInfo& wanted);

    // Drops every cached asset that nobody else holds; templates stay for the whole run.
    void UnloadUnusedAssets();
    size_t cachedCount() const;

    // The last loading error (file, and field for data assets); empty when none happened.
    const std::string& lastError() const { return _lastError; }
    void ClearLastError() { _lastError.clear(); }

private:
    struct Listed {
        std::string name;  // the file's name in its folder
        int line;          // its line in the index; 0 when only the folder listed it
    };
    struct Cached {
        const TypeInfo* produces;
        std::shared_ptr<Asset> asset;
    };
    // Splits a path into its folder and name; false (with an error logged) for a refused path.
    bool CheckPath(const std::string& path, bool folder);
    void Fail(std::string message);
    // The index of the root, read on first use; nullptr (reported once) when it is missing or bad.
    const ResourceIndex* Index();
    std::filesystem::path IndexFile() const { return _root / ResourceIndex::FileName; }
    // The files directly in a folder of the root ("" for the root itself), sorted by name.
    std::vector<Listed> FilesIn(const std::string& folder);
    std::shared_ptr<Asset> LoadFile(const std::filesystem::path& file, const std::string& extension, const std::string& path,
                                    const TypeInfo& wanted);

    std::filesystem::path _root;
    FolderListing _listing;
    std::optional<ResourceIndex> _index;
    bool _indexRead = false;
    bool _staleReported = false;  // a file the index does not list was found in its folder
    std::map<std::string, std::vector<Cached>> _cache;
    std::set<std::string> _inProgress;  // path and type of the loads running, to refuse an asset that needs itself
    std::string _lastError;
    AssetSource* _previousSource;
    Resources* _previous;
};

}  // namespace Engine
