#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace DevBackend {

// A cross-promotion advertisement: another game of the maker's with its store link and video.
// video is a file name in the media folder or a full URL.
struct Promo {
    int videoId = 0;
    std::string gameKey;
    int gameId = 0;
    std::string link;
    std::string video;
    std::string name;
};

struct PromoCounts {
    Promo promo;
    int requests = 0;
    int displays = 0;
    int clicks = 0;
};

// One stored session as the page lists it.
struct SessionRow {
    std::string key;
    std::string receivedAt;  // "YYYY-MM-DD HH:MM:SS", UTC
    int games = 0;
    int wins = 0;
    int losses = 0;
    int fps = 0;
    int fpsNoAds = 0;
    int fpsAds = 0;
    std::string events;  // the session's event counters as JSON text
};

struct DayRow {
    std::string day;  // "YYYY-MM-DD"
    int sessions = 0;
    int wins = 0;
};

// The backend's SQLite file: sessions as received, devices, cross-promotion records with their event
// counts, and settings records. Safe to use from the server's threads at once: one connection, one
// lock, every statement prepared and bound.
class BackendStore {
public:
    enum class Saved { Stored, Repeated, Conflict, Failed };

    // Opens or creates the file; nullptr with error when it cannot be used.
    static std::unique_ptr<BackendStore> Open(const std::filesystem::path& file, std::string* error);
    ~BackendStore();
    BackendStore(const BackendStore&) = delete;
    BackendStore& operator=(const BackendStore&) = delete;

    // Stores a checked session document once under its session key. The same document posted again
    // is Repeated and changes nothing; another document under a stored key is a Conflict.
    Saved SaveSession(const nlohmann::json& document, const std::string& text, const std::string& receivedAt,
                      std::string* error);

    // The backend's id for a device key, registered on first sight; 0 with error on failure.
    int DeviceId(const std::string& deviceKey, std::string* error);

    // The advertisement to show a device of the game gameKey: another game's, the one this device was
    // shown least, the lowest video id among equals. Counts the request.
    std::optional<Promo> ChoosePromo(const std::string& gameKey, int deviceId, std::string* error);
    std::optional<Promo> FindPromo(int videoId, std::string* error);
    // Adds one to the device's count of event ("display" or "click") for the video.
    bool CountAdEvent(int videoId, int deviceId, const std::string& event, std::string* error);

    // The settings record text of a game's application, if there is one.
    std::optional<std::string> Settings(const std::string& gameKey, const std::string& appId, std::string* error);

    bool PutPromo(const Promo& promo, std::string* error);
    bool PutSettings(const std::string& gameKey, const std::string& appId, const std::string& record,
                     std::string* error);

    int SessionCount();
    std::vector<SessionRow> RecentSessions(int limit);  // newest first
    std::vector<DayRow> Days(int limit);                // the latest days that have sessions, oldest first
    std::vector<PromoCounts> Promos();
    // Every stored document as received, in arrival order, as one JSON array.
    std::string SessionDocuments();

private:
    BackendStore() = default;
    bool Execute(const char* sql, std::string* error);
    bool CountEventLocked(int videoId, int deviceId, const char* event, std::string* error);
    std::string LastError() const;

    sqlite3* _db = nullptr;
    std::mutex _lock;
};

}  // namespace DevBackend
