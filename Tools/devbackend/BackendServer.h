#pragma once
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "Tools/devbackend/MediaFolder.h"

namespace DevBackend {

class BackendStore;

// The development backend's HTTP side, on the loopback interface only. It speaks the same endpoints
// as the maker's production backend (version 6 of the API):
//   POST /v6/analytics/session             a session document: checked, stored once by its key
//   GET  /v6/ads/request                   {"data": {...}}: a cross-promotion record for the device
//   GET  /v6/ads/display, /v6/ads/click    count an event of the advertisement named by ads_video_id
//   GET  /v6/games/setting/<key>/<appid>   the settings record of a game's application
// and, for the maker on this machine: the page at "/", every stored document at "/sessions.json"
// and static files at "/media/<name>".
class BackendServer {
public:
    static constexpr size_t MAX_BODY = 1024 * 1024;  // larger session posts are refused
    static constexpr int THREADS = 64;
    static constexpr int KEEP_ALIVE_REQUESTS = 1000;

    struct Options {
        std::filesystem::path mediaFolder;
        std::function<void(const std::string&)> log;  // one line per request; none for a quiet server
        std::function<std::string()> clock;           // "YYYY-MM-DD HH:MM:SS" UTC; none for the system clock
    };

    BackendServer(BackendStore& store, Options options);

    // Binds 127.0.0.1 on port (0 for any free port); the port bound, or -1.
    int Bind(int port);
    // Serves until Stop; false when it could not serve at all.
    bool Run();
    void Stop();
    bool running() const { return _http.is_running(); }
    // "http://127.0.0.1:<port>", once bound.
    const std::string& baseUrl() const { return _baseUrl; }

private:
    void PostSession(const httplib::Request& request, httplib::Response& response,
                     const httplib::ContentReader& reader);
    void RequestAd(const httplib::Request& request, httplib::Response& response);
    void CountAd(const httplib::Request& request, httplib::Response& response, const std::string& event);
    void ServeSettings(const httplib::Request& request, httplib::Response& response);
    void ServeMedia(const httplib::Request& request, httplib::Response& response);
    std::string Now() const;

    BackendStore& _store;
    Options _options;
    MediaFolder _media;
    httplib::Server _http;
    std::string _baseUrl;
    socket_t _listening = -1;  // set when Bind creates it
};

}  // namespace DevBackend
