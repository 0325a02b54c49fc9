#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace DevBackend {

// Static files served by name from one folder. A name is one plain file name (letters, digits, '.',
// '-' and '_', not starting with '.'), so no request reaches outside the folder; links are not followed.
class MediaFolder {
public:
    explicit MediaFolder(std::filesystem::path folder) : _folder(std::move(folder)) {}

    struct File {
        std::string content;
        std::string contentType;
    };

    static bool IsPlainName(const std::string& name);
    // The file's bytes and type, or nothing when the name is not plain or names no regular file.
    std::optional<File> Read(const std::string& name) const;

private:
    std::filesystem::path _folder;
};

}  // namespace DevBackend
