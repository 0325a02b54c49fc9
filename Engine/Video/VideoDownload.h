#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

class HttpRequest;

// Fetches a video through the engine's HTTP client into the video cache of the data directory
// ("VideoCache", one file per address, named by a hash of it so the address never shapes the
// path). The file is written beside its final name and renamed only once whole.
class VideoDownload {
public:
    // The cached file of an address (which may not exist yet).
    static std::filesystem::path CachePath(const std::string& url);
    static std::filesystem::path CacheDirectory();

    // Sends the request at once.
    explicit VideoDownload(std::string url);
    ~VideoDownload();

    // True once the download is over: then either the file is at path(), or error() says why not.
    bool Poll();
    const std::filesystem::path& path() const { return _path; }
    const std::string& error() const { return _error; }

private:
    std::string _url;
    std::filesystem::path _path;
    std::shared_ptr<HttpRequest> _request;
    std::string _error;
    bool _done = false;
};

}  // namespace Engine
