/*
 * Sends the request in the constructor and leaves the rest to Poll, which the owner calls
 * repeatedly. Once the answer is in, one Poll checks it, writes the body to a .part file and
 * renames that to the cache path; later calls return true at once. A non-empty error means this
 * download put no file there.
 */
#include "Engine/Video/VideoDownload.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "Engine/Device/SystemInfo.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Net/HttpRequest.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

namespace {

// FNV-1a, 64 bits, as 16 hex digits.
std::string HashName(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

std::filesystem::path VideoDownload::CacheDirectory() { return SystemInfo::DataDirectory() / "VideoCache"; }

std::filesystem::path VideoDownload::CachePath(const std::string& url) { return CacheDirectory() / (HashName(url) + ".video"); }

// _path is built from _url, not from the moved-from parameter; this relies on _url being declared
// first.
VideoDownload::VideoDownload(std::string url) : _url(std::move(url)), _path(CachePath(_url)) {
    _request = HttpRequest::Get(_url);
    Runtime::Current().Service<HttpClient>().Send(_request);
}

VideoDownload::~VideoDownload() = default;

bool VideoDownload::Poll() {
    if (_done) return true;
    if (!_request->isDone()) return false;
    _done = true;
    if (_request->isNetworkError() || _request->isHttpError()) {
        _error = "download failed (" + (_request->error().empty() ? std::string("no answer") : _request->error()) + ")";
        return true;
    }
    if (_request->text().empty()) {
        _error = "download failed (empty answer)";
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(CacheDirectory(), ec);
    const std::filesystem::path part = _path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(_request->text().data(), static_cast<std::streamsize>(_request->text().size()));
        out.close();
        // Checked after close, so a failed open, write or final flush all end here.
        if (!out) {
            std::filesystem::remove(part, ec);
            _error = "cannot write the video into " + CacheDirectory().string();
            return true;
        }
    }
    std::filesystem::rename(part, _path, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        _error = "cannot write the video into " + CacheDirectory().string();
    }
    // Lets go of the downloaded bytes; _done keeps later calls from reaching the null request.
    _request.reset();
    return true;
}

}  // namespace Engine
